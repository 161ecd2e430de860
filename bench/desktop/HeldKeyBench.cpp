// A key held on a huge map: presses 33 ms apart, as a held key's repeats come, on a map of one
// long line without CR, which every read scans to its end, beside a single press on the same
// map: the time from the first press until the viewer is idle again, and the processor time it
// used, on the desktop tests' private X server. With --viewer, another build of the viewer
// (an earlier one, say) is measured the same way.
//
//   viewer_held_key_bench [--megabytes N] [--presses N] [--viewer PATH]
//   (default: 1024 MB, 30 presses, the viewer built with the benchmark)

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "CountOption.h"
#include "ProcessorTime.h"
#include "ViewerDriver.h"
#include "XSession.h"

namespace {

using namespace gravlok::e2e;
using Clock = std::chrono::steady_clock;

const QSize ScreenSize{1024, 768};
constexpr int RepeatIntervalMs = 33;
// Sampled this often; the viewer is idle from the last sample that added more than Busy to its
// time, once Quiet has passed without one. Its frame timer alone costs far less.
constexpr std::chrono::milliseconds Sample{10};
constexpr double BusySeconds = 0.001;
constexpr std::chrono::milliseconds Quiet{1500};
constexpr std::chrono::seconds Timeout{300};

struct Cost {
    double seconds = 0;           // from the first press until idle
    double processorSeconds = 0;  // used meanwhile
};

// Waits until the viewer is idle; what it cost from `start` on.
Cost AwaitIdle(long long pid, Clock::time_point start, double processorBefore) {
    auto lastBusy = Clock::now();
    double previous = ProcessorSeconds(pid);
    while (Clock::now() - lastBusy < Quiet) {
        if (Clock::now() - start > Timeout) {
            throw std::runtime_error("the viewer did not become idle");
        }
        std::this_thread::sleep_for(Sample);
        const double now = ProcessorSeconds(pid);
        if (now - previous > BusySeconds) {
            lastBusy = Clock::now();
        }
        previous = now;
    }
    return {std::chrono::duration<double>(lastBusy - start).count(),
            ProcessorSeconds(pid) - processorBefore};
}

// Sends the presses and waits until the viewer is idle again.
Cost Press(ViewerDriver& viewer, int presses) {
    const long long pid = viewer.Process().Pid();
    const double processorBefore = ProcessorSeconds(pid);
    const auto start = Clock::now();
    QStringList keys;
    for (int press = 0; press < presses; ++press) {
        keys << QStringLiteral("Right");
    }
    viewer.Screen().PressKeys(keys.join(u' '), RepeatIntervalMs);
    return AwaitIdle(pid, start, processorBefore);
}

void WriteLongLine(const QString& path, int megabytes) {
    std::ofstream file(path.toStdString(), std::ios::binary);
    const std::string megabyte(1024 * 1024, 'k');
    for (int written = 0; written < megabytes; ++written) {
        file << megabyte;
    }
    if (!file.flush()) {
        throw std::runtime_error("cannot write the map");
    }
}

int RunBenchmark(int megabytes, int presses, const QString& program) {
    QTemporaryDir work(QDir::tempPath() + "/gravlok-held-key-XXXXXX");
    const QString map = QDir(work.path()).filePath("long.qvl");
    WriteLongLine(map, megabytes);
    std::printf("A map of one line of %d MB without CR, %d presses %d ms apart\n", megabytes,
                presses, RepeatIntervalMs);

    const XSession session(ScreenSize);
    ViewerDriver viewer(session, work.path(), {map}, program);
    const WindowId window = viewer.AwaitViewer();
    viewer.Screen().Activate(window);
    viewer.AwaitActive(window);
    // Until the first read is over.
    AwaitIdle(viewer.Process().Pid(), Clock::now(), 0);

    const Cost one = Press(viewer, 1);
    std::printf("one press: idle after %.2f s, %.2f s of processor time\n", one.seconds,
                one.processorSeconds);
    const Cost held = Press(viewer, presses);
    std::printf("%d presses: idle after %.2f s, %.2f s of processor time\n", presses, held.seconds,
                held.processorSeconds);
    std::printf("held / one press: %.2f in time to idle, %.2f in processor time\n",
                held.seconds / one.seconds, held.processorSeconds / one.processorSeconds);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "A held key on a map of one huge line, beside one press, on a private X server.");
    parser.addHelpOption();
    const QCommandLineOption sizeOption("megabytes", "Length of the map's line.", "N", "1024");
    const QCommandLineOption pressesOption("presses", "Presses of the held key.", "N", "30");
    const QCommandLineOption viewerOption("viewer", "The viewer program to measure.", "PATH",
                                          ViewerProgram());
    parser.addOptions({sizeOption, pressesOption, viewerOption});
    parser.process(application);
    const auto megabytes = CountOption(parser, sizeOption);
    const auto presses = CountOption(parser, pressesOption);
    if (!megabytes || !presses) {
        std::fprintf(stderr, "%s", qPrintable(parser.helpText()));
        return 2;
    }
    try {
        return RunBenchmark(*megabytes, *presses, parser.value(viewerOption));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "viewer_held_key_bench: %s\n", error.what());
        return 1;
    }
}
