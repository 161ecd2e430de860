/*
 * One binary serves both as the test runner and as the helper programs the tests start. A
 * recognised switch with its argument count runs that helper. Any other command line runs the
 * tests.
 */
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstring>

#include "ErrorBoxReference.h"
#include "FrameReference.h"
#include "ToolTipReference.h"

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], gravlok::e2e::ShowErrorBoxSwitch) == 0) {
        return gravlok::e2e::ShowErrorBox(argc, argv);
    }
    if (argc == 3 && std::strcmp(argv[1], gravlok::e2e::ShowToolTipSwitch) == 0) {
        return gravlok::e2e::ShowToolTip(argc, argv);
    }
    // Drawing frames takes five arguments or more, while the other helpers need an exact count.
    if (argc >= 5 && std::strcmp(argv[1], gravlok::e2e::DrawFramesSwitch) == 0) {
        return gravlok::e2e::DrawFrames(argc, argv);
    }
    // The tests start and watch programs through QProcess, which wants an application object.
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
