// The viewer's entry: the application object, the two windows and the event loop.

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <QDir>
#include <QIcon>

#include "Application.h"
#include "DisplayReachable.h"
#include "UnBrowser.h"
#include "UnMain.h"

namespace {

const QString ApplicationTitle = QStringLiteral("Gravlok FullScreen Map Viewer");

}  // namespace

int main(int argc, char** argv) {
    // Qt aborts with a long story when it finds no display; say it in one line instead.
    if (const char* problem = gravlok::DisplayProblem()) {
        std::fprintf(stderr, "gravlok-viewer: %s\n", problem);
        return EXIT_FAILURE;
    }
    gravlok::Application application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("gravlok-viewer"));
    application.SetTitle(ApplicationTitle);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/gravlok-viewer.png")));
    // The browser comes first and so becomes the main window.
    const std::unique_ptr<TForm2> browser(Form2 = new TForm2(QDir::currentPath()));
    const std::unique_ptr<TForm1> viewer(Form1 = new TForm1());
    const int exitCode = application.Run();
    return exitCode;
}
