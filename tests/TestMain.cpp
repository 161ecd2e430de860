// Runs the window tests inside the program's own application object, so the central error
// handler and the main-window rule are those the program has.

#include <gtest/gtest.h>

#include "Application.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests at build time happens without the tests' environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    gravlok::Application application(argc, argv);
    application.SetTitle(QStringLiteral("Test Title"));
    return RUN_ALL_TESTS();
}
