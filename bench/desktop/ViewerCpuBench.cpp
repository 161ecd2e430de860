// The viewer's processor use while it shows a map, beside two anchors measured in the same run
// on the same private X server: a bare Qt window, and a bare Qt window woken five times a second
// (as the viewer's frame timer wakes it). The runs take turns, round after round; each figure
// is the program's own threads and, apart, what the X server spent meanwhile.
//
//   viewer_cpu_bench [--rounds N] [--seconds S]    (defaults: 3 rounds of 10 s a program)

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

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
#include "Desktop.h"
#include "ExpectedPictures.h"
#include "FixtureMap.h"
#include "MapGeometry.h"
#include "ViewerDriver.h"
#include "XSession.h"

namespace {

using namespace gravlok::e2e;

const QSize ScreenSize{1024, 768};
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

// Processor time all threads of the process have used so far, in seconds: the scheduler's own
// count in nanoseconds, fine enough for a program that is idle most of the time.
double ProcessorSeconds(qint64 pid) {
    long long nanoseconds = 0;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
        std::ifstream schedstat(task.path() / "schedstat");
        long long used = 0;
        if (schedstat >> used) {
            nanoseconds += used;
        }
    }
    return static_cast<double>(nanoseconds) / 1e9;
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

Use RunViewer(const XSession& session, const QString& maps, const QImage& expected,
              std::chrono::seconds span) {
    ViewerDriver viewer(session, maps);
    viewer.DoubleClickMapInBrowser(0);
    const WindowId window = viewer.AwaitViewer();
    viewer.AwaitActive(window);
    QString why;
    if (!viewer.AwaitPicture(window, expected, &why)) {
        throw std::runtime_error("the viewer does not show the map: " + why.toStdString());
    }
    return Measure(session, viewer.Process(), span);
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

Use Mean(const std::vector<Use>& uses) {
    Use sum;
    for (const Use& use : uses) {
        sum.program += use.program;
        sum.server += use.server;
    }
    return {sum.program / static_cast<double>(uses.size()),
            sum.server / static_cast<double>(uses.size())};
}

void PrintRatio(const char* figure, const char* anchor, double value, double anchorValue) {
    if (anchorValue > 0) {
        std::printf("  %-8s %6.1f x %s\n", figure, value / anchorValue, anchor);
    } else {
        std::printf("  %-8s (the %s used no processor time at all)\n", figure, anchor);
    }
}

int RunBenchmark(int rounds, std::chrono::seconds span) {
    const XSession session(ScreenSize);
    QTemporaryDir maps;
    const FixtureMap map = FixtureMap::Patterned(1, gravlok::MapHeight, gravlok::MapWidth);
    // Two maps: the driver measures the browser's rows by stepping from the first to the second.
    for (const char* name : {"level1.qvl", "level2.qvl"}) {
        QFile file(QDir(maps.path()).filePath(name));
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(QByteArray::fromStdString(map.FileBytes())) < 0) {
            throw std::runtime_error("cannot write the maps");
        }
    }
    QDir().mkpath(session.ScratchPath("expected"));
    ExpectedPictures pictures(session.ScratchPath("expected"));
    const QImage expected = pictures.Of(map);

    const auto viewer = [&](std::chrono::seconds span) {
        return RunViewer(session, maps.path(), expected, span);
    };
    const auto bareWindow = [&](std::chrono::seconds span) {
        return RunAnchor(session, BareWindowSwitch, span);
    };
    const auto bareTimer = [&](std::chrono::seconds span) {
        return RunAnchor(session, BareTimerSwitch, span);
    };
    std::vector<Subject> subjects{{"viewer showing a map", viewer, {}},
                                  {"bare Qt window", bareWindow, {}},
                                  {"bare Qt window, 5 Hz timer", bareTimer, {}}};
    std::printf(
        "Processor use over %lld s a run, in percent of one core: the program + the X "
        "server\n",
        static_cast<long long>(span.count()));
    for (int round = 1; round <= rounds; ++round) {
        for (Subject& subject : subjects) {
            const Use use = subject.run(span);
            subject.uses.push_back(use);
            std::printf("round %d  %-28s %7.3f + %7.3f\n", round, subject.name, use.program,
                        use.server);
            std::fflush(stdout);
        }
    }
    std::printf("mean of %d rounds\n", rounds);
    for (const Subject& subject : subjects) {
        const Use mean = Mean(subject.uses);
        std::printf("         %-28s %7.3f + %7.3f\n", subject.name, mean.program, mean.server);
    }
    const Use shown = Mean(subjects[0].uses);
    for (std::size_t anchor = 1; anchor < subjects.size(); ++anchor) {
        const Use use = Mean(subjects[anchor].uses);
        std::printf("the viewer beside the %s:\n", subjects[anchor].name);
        PrintRatio("program", subjects[anchor].name, shown.program, use.program);
        PrintRatio("both", subjects[anchor].name, shown.program + shown.server,
                   use.program + use.server);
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
    parser.addOptions({roundsOption, secondsOption});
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
        return RunBenchmark(rounds, std::chrono::seconds(seconds));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "viewer_cpu_bench: %s\n", error.what());
        return 1;
    }
}
