// Runs a suite's tests inside an application object on the offscreen platform. Suites of windows
// and displays get the program's own, so the central error handler and the main-window rule are
// those the program has; the renderer's (GRAVLOK_TEST_GUI_ONLY) a plain GUI application, for
// fonts, as the picture tool has.

#include <gtest/gtest.h>

#ifdef GRAVLOK_TEST_GUI_ONLY
#include <QGuiApplication>
#else
#include "Application.h"
#endif

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests at build time happens without the tests' environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
#ifdef GRAVLOK_TEST_GUI_ONLY
    QGuiApplication application(argc, argv);
#else
    gravlok::Application application(argc, argv);
    application.SetTitle(QStringLiteral("Test Title"));
#endif
    return RUN_ALL_TESTS();
}
