// Runs the display tests inside the program's application object, so errors that reach the event
// loop end in its error box as they do in the program.

#include <gtest/gtest.h>

#include "Application.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests at build time happens without the tests' environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    gravlok::Application application(argc, argv);
    application.SetTitle(QStringLiteral("Display Test"));
    return RUN_ALL_TESTS();
}
