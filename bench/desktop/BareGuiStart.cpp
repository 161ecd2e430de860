// The least a Qt program that draws without a display does: start QGuiApplication, and end.
// The anchor the thumbnailer's rate is set beside.

#include <QGuiApplication>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const QGuiApplication application(argc, argv);
    return 0;
}
