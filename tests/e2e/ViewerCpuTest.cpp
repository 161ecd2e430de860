#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "ExpectedPictures.h"
#include "FixtureMap.h"
#include "MapGeometry.h"
#include "ViewerDriver.h"
#include "XSession.h"

namespace gravlok::e2e {

namespace {

constexpr std::chrono::seconds MeasuredSpan{10};

// Processor time the process has used so far (user and system), in seconds.
double ProcessorSeconds(qint64 pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name in parentheses may hold spaces; the fields after it are plain numbers.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long long userTicks = 0;
    long long systemTicks = 0;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number == 14) {
            userTicks = std::stoll(field);
        } else if (number == 15) {
            systemTicks = std::stoll(field);
        }
    }
    return static_cast<double>(userTicks + systemTicks) /
           static_cast<double>(::sysconf(_SC_CLK_TCK));
}

TEST(ViewerCpu, WhileItShowsAMapForTenSeconds) {
    XSession session({1024, 768});
    QTemporaryDir maps;
    ASSERT_TRUE(maps.isValid());
    const FixtureMap map = FixtureMap::Patterned(1, MapHeight, MapWidth);
    // Two maps: the driver measures the browser's rows by stepping from the first to the second.
    for (const char* name : {"level1.qvl", "level2.qvl"}) {
        QFile file(QDir(maps.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(map.FileBytes()));
    }
    QDir().mkpath(session.ScratchPath("expected"));
    ExpectedPictures expected(session.ScratchPath("expected"));

    ViewerDriver viewer(session, maps.path());
    viewer.DoubleClickMapInBrowser(0);
    const WindowId window = viewer.AwaitViewer();
    QString why;
    ASSERT_TRUE(viewer.AwaitPicture(window, expected.Of(map), &why)) << why.toStdString();

    const qint64 pid = viewer.Process().Pid();
    const double before = ProcessorSeconds(pid);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(MeasuredSpan);
    const double used = ProcessorSeconds(pid) - before;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(viewer.Process().Running());
    const double percent = 100.0 * used / wall;
    std::cout << "viewer showing a map under Xvfb: " << used << " s of processor time in " << wall
              << " s = " << percent << " % of one core" << std::endl;
    ::testing::Test::RecordProperty("viewer_cpu_percent", std::to_string(percent));
}

}  // namespace

}  // namespace gravlok::e2e
