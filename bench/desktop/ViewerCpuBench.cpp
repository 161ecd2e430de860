// The viewer's processor use while it shows a map, beside two anchors measured in the same run
// on the same private X server: a bare Qt window, and a bare Qt window woken five times a second
// (as the viewer's frame timer wakes it); then the viewer in full screen on a 1400 × 1050 and a
// 3840 × 2160 screen beside itself in a window, and, given --baseline, another build of the
// viewer beside this one. The runs take turns, round after round; each figure is the program's
// own threads and, apart, what the X server spent meanwhile. Each round also takes the viewer's
// peak memory after a full-screen round trip on the large screen beside its peak once it shows
// a map there.
//
//   viewer_cpu_bench [--rounds N] [--seconds S] [--baseline VIEWER]
//       (defaults: 3 rounds of 10 s a program)

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Await.h"
#include "ChildProcess.h"
#include "DXDraw.h"
#include "Desktop.h"
#include "ExpectedPictures.h"
#include "FixtureMap.h"
#include "MapGeometry.h"
#include "PictureCheck.h"
#include "ProcessorTime.h"
#include "ViewerDriver.h"
#include "XSession.h"

namespace {

using namespace gravlok::e2e;

const QSize ScreenSize{1024, 768};
const QSize MiddleScreenSize{1400, 1050};
const QSize LargeScreenSize{3840, 2160};
const char* const BareWindowSwitch = "--bare-window";
const char* const BareTimerSwitch = "--bare-window-5hz";
const QString BareWindowCaption = "bare Qt window";
constexpr int AnchorTimerIntervalMs = 200;

// The anchors: a window that does nothing, and one whose timer wakes it and does nothing.
int RunBareWindow(int argc, char** argv, bool withTimer) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(BareWindowCaption);
    window.resize(ViewerClientSize);
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [] {});
    if (withTimer) {
        timer.start(AnchorTimerIntervalMs);
    }
    window.show();
    return application.exec();
}

// Percent of one core, for the program and for the X server over the same span.
struct Use {
    double program = 0;
    double server = 0;
};

Use Measure(const XSession& session, const ChildProcess& program, std::chrono::seconds span) {
    const double programBefore = ProcessorSeconds(program.Pid());
    const double serverBefore = ProcessorSeconds(session.ServerPid());
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(span);
    const double programUsed = ProcessorSeconds(program.Pid()) - programBefore;
    const double serverUsed = ProcessorSeconds(session.ServerPid()) - serverBefore;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!program.Running()) {
        throw std::runtime_error("the measured program ended");
    }
    return {100 * programUsed / wall, 100 * serverUsed / wall};
}

// A program to measure: one run starts it, waits until it shows what it should, measures it and
// ends it; its figures gather round after round.
struct Subject {
    const char* name;
    std::function<Use(std::chrono::seconds)> run;
    std::vector<Use> uses;
};

// Opens the first map and waits until the viewer shows it.
WindowId OpenMap(ViewerDriver& viewer, const QImage& expected) {
    viewer.DoubleClickMapInBrowser(0);
    const WindowId window = viewer.AwaitViewer();
    viewer.AwaitActive(window);
    QString why;
    if (!viewer.AwaitPicture(window, expected, &why)) {
        throw std::runtime_error("the viewer does not show the map: " + why.toStdString());
    }
    return window;
}

// Alt+Enter, then waits until the viewer's client area is the screen (or is no longer).
void ToggleFullScreen(const XSession& session, ViewerDriver& viewer, WindowId window) {
    const QRect whole(QPoint(0, 0), session.ScreenSize());
    const bool wasFull = viewer.Screen().ClientRect(window) == whole;
    viewer.Screen().PressKeys("alt+Return");
    if (!Await([&] { return (viewer.Screen().ClientRect(window) == whole) != wasFull; })) {
        throw std::runtime_error("Alt+Enter did not switch full screen");
    }
}

// Waits until the screen shows the picture in full screen: below the toolbar, at the largest
// whole scale, centred. What switching costs is then behind.
void AwaitFullScreenPicture(const XSession& session, ViewerDriver& viewer, const QImage& expected) {
    const QSize screen = session.ScreenSize();
    const QRect area(0, ToolbarHeight, screen.width(), screen.height() - ToolbarHeight);
    const QTransform placement = gravlok::DXDraw::Placement(area.size(), PictureSize, true, false);
    const int scale = static_cast<int>(placement.m11());
    const QPoint origin = area.topLeft() + placement.map(QPoint(0, 0));
    if (!Await([&] {
            return ComparePicture(viewer.Screen().Screenshot(), origin, expected, scale).Same();
        })) {
        throw std::runtime_error("full screen does not show the map");
    }
}

Use RunViewer(const XSession& session, const QString& program, const QString& maps,
              const QImage& expected, bool fullScreen, std::chrono::seconds span) {
    ViewerDriver viewer(session, maps, {}, program);
    const WindowId window = OpenMap(viewer, expected);
    if (fullScreen) {
        ToggleFullScreen(session, viewer, window);
        AwaitFullScreenPicture(session, viewer, expected);
    }
    return Measure(session, viewer.Process(), span);
}

// The process's peak resident memory so far, in kilobytes.
long PeakKilobytes(qint64 pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string field;
    while (status >> field) {
        long kilobytes = 0;
        if (field == "VmHWM:" && status >> kilobytes) {
            return kilobytes;
        }
    }
    throw std::runtime_error("no peak memory in /proc");
}

// The peak once a map is shown, and after going full screen and back.
std::pair<long, long> PeakAroundFullScreen(const XSession& session, const QString& maps,
                                           const QImage& expected) {
    ViewerDriver viewer(session, maps);
    const WindowId window = OpenMap(viewer, expected);
    const long shown = PeakKilobytes(viewer.Process().Pid());
    ToggleFullScreen(session, viewer, window);
    ToggleFullScreen(session, viewer, window);
    return {shown, PeakKilobytes(viewer.Process().Pid())};
}

Use RunAnchor(const XSession& session, const char* mode, std::chrono::seconds span) {
    ChildProcess program(QCoreApplication::applicationFilePath(), {mode}, session.Environment());
    const Desktop desktop(session);
    std::vector<WindowId> windows;
    const bool shown = Await(
        [&] {
            windows = desktop.VisibleWindows("^" + BareWindowCaption + "$", program.Pid());
            return !windows.empty() && desktop.ActiveWindow() == windows.front();
        },
        StartTimeout);
    if (!shown) {
        throw std::runtime_error("the bare Qt window did not appear");
    }
    return Measure(session, program, span);
}

// The medians of the rounds: one run disturbed by another program on the machine moves them
// less than the means.
Use Median(const std::vector<Use>& uses) {
    const auto median = [&](double Use::*part) {
        std::vector<double> values;
        for (const Use& use : uses) {
            values.push_back(use.*part);
        }
        std::sort(values.begin(), values.end());
        const std::size_t middle = values.size() / 2;
        return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    };
    return {median(&Use::program), median(&Use::server)};
}

void PrintRatio(const char* figure, const char* anchor, double value, double anchorValue) {
    if (anchorValue > 0) {
        std::printf("  %-8s %6.1f x %s\n", figure, value / anchorValue, anchor);
    } else {
        std::printf("  %-8s (the %s used no processor time at all)\n", figure, anchor);
    }
}

void WriteMaps(const QString& directory, const FixtureMap& map) {
    // Two maps: the driver measures the browser's rows by stepping from the first to the second.
    for (const char* name : {"level1.qvl", "level2.qvl"}) {
        QFile file(QDir(directory).filePath(name));
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(QByteArray::fromStdString(map.FileBytes())) < 0) {
            throw std::runtime_error("cannot write the maps");
        }
    }
}

int RunBenchmark(int rounds, std::chrono::seconds span, const QString& baseline) {
    QTemporaryDir maps;
    const FixtureMap map = FixtureMap::Patterned(1, gravlok::MapHeight, gravlok::MapWidth);
    WriteMaps(maps.path(), map);
    const XSession usual(ScreenSize);
    const XSession middle(MiddleScreenSize);
    const XSession large(LargeScreenSize);
    QDir().mkpath(usual.ScratchPath("expected"));
    ExpectedPictures pictures(usual.ScratchPath("expected"));
    const QImage expected = pictures.Of(map);
    const QString viewerProgram = QStringLiteral(GRAVLOK_E2E_VIEWER);

    const auto viewer = [&](const XSession& session, const QString& program, bool fullScreen) {
        return [&session, &maps, &expected, program, fullScreen](std::chrono::seconds span) {
            return RunViewer(session, program, maps.path(), expected, fullScreen, span);
        };
    };
    const auto anchor = [&](const char* mode) {
        return [&usual, mode](std::chrono::seconds span) { return RunAnchor(usual, mode, span); };
    };
    std::vector<Subject> subjects{
        {"viewer showing a map", viewer(usual, viewerProgram, false), {}},
        {"bare Qt window", anchor(BareWindowSwitch), {}},
        {"bare Qt window, 5 Hz timer", anchor(BareTimerSwitch), {}},
        {"viewer windowed, 1400x1050", viewer(middle, viewerProgram, false), {}},
        {"viewer full screen, 1400x1050", viewer(middle, viewerProgram, true), {}},
        {"viewer windowed, 3840x2160", viewer(large, viewerProgram, false), {}},
        {"viewer full screen, 3840x2160", viewer(large, viewerProgram, true), {}},
    };
    // Each figure with the subject it is read against.
    std::vector<std::pair<std::size_t, std::size_t>> ratios{{0, 1}, {0, 2}, {4, 3}, {6, 5}};
    if (!baseline.isEmpty()) {
        subjects.push_back({"baseline viewer", viewer(usual, baseline, false), {}});
        ratios.emplace_back(0, subjects.size() - 1);
    }
    std::printf(
        "Processor use over %lld s a run, in percent of one core: the program + the X "
        "server\n",
        static_cast<long long>(span.count()));
    std::vector<std::pair<long, long>> peaks;
    for (int round = 1; round <= rounds; ++round) {
        // A run that fails on a busy machine (a window too slow to come) is told and left out.
        for (Subject& subject : subjects) {
            try {
                const Use use = subject.run(span);
                subject.uses.push_back(use);
                std::printf("round %d  %-30s %7.3f + %7.3f\n", round, subject.name, use.program,
                            use.server);
            } catch (const std::exception& error) {
                std::printf("round %d  %-30s left out: %s\n", round, subject.name, error.what());
            }
            std::fflush(stdout);
        }
        try {
            peaks.push_back(PeakAroundFullScreen(large, maps.path(), expected));
            std::printf(
                "round %d  peak memory: %ld kB showing a map, %ld kB after full screen on "
                "3840x2160 and back\n",
                round, peaks.back().first, peaks.back().second);
        } catch (const std::exception& error) {
            std::printf("round %d  peak memory left out: %s\n", round, error.what());
        }
    }
    std::printf("median of %d rounds\n", rounds);
    for (const Subject& subject : subjects) {
        if (subject.uses.empty()) {
            continue;
        }
        const Use median = Median(subject.uses);
        std::printf("         %-30s %7.3f + %7.3f\n", subject.name, median.program, median.server);
    }
    for (const auto& [figure, against] : ratios) {
        if (subjects[figure].uses.empty() || subjects[against].uses.empty()) {
            continue;
        }
        const Use shown = Median(subjects[figure].uses);
        const Use use = Median(subjects[against].uses);
        std::printf("the %s beside the %s:\n", subjects[figure].name, subjects[against].name);
        PrintRatio("program", subjects[against].name, shown.program, use.program);
        PrintRatio("both", subjects[against].name, shown.program + shown.server,
                   use.program + use.server);
    }
    double shownSum = 0;
    double afterSum = 0;
    for (const auto& [shown, after] : peaks) {
        shownSum += static_cast<double>(shown);
        afterSum += static_cast<double>(after);
    }
    if (shownSum > 0) {
        std::printf("peak memory after a 3840x2160 full-screen round trip / showing a map = %.2f\n",
                    afterSum / shownSum);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], BareWindowSwitch) == 0) {
        return RunBareWindow(argc, argv, false);
    }
    if (argc == 2 && std::strcmp(argv[1], BareTimerSwitch) == 0) {
        return RunBareWindow(argc, argv, true);
    }
    // The programs are started and watched through QProcess, which wants an application object.
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "The viewer's processor use while it shows a map, beside a bare Qt window's and a bare "
        "Qt window's with a 5 Hz timer, on a private X server.");
    parser.addHelpOption();
    const QCommandLineOption roundsOption("rounds", "Measure each program <N> times.", "N", "3");
    const QCommandLineOption secondsOption("seconds", "Measure for <S> seconds a run.", "S", "10");
    const QCommandLineOption baselineOption(
        "baseline", "Also measure <VIEWER>, another build of the viewer, in a window.", "VIEWER");
    parser.addOptions({roundsOption, secondsOption, baselineOption});
    parser.process(application);
    bool roundsValid = false;
    bool secondsValid = false;
    const int rounds = parser.value(roundsOption).toInt(&roundsValid);
    const int seconds = parser.value(secondsOption).toInt(&secondsValid);
    if (!roundsValid || !secondsValid || rounds < 1 || seconds < 1 ||
        !parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "%s", qPrintable(parser.helpText()));
        return 2;
    }
    try {
        return RunBenchmark(rounds, std::chrono::seconds(seconds), parser.value(baselineOption));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "viewer_cpu_bench: %s\n", error.what());
        return 1;
    }
}
