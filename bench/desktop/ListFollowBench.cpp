// What the file list's follow costs in a directory of 100,000 maps: the viewer's processor time
// for one map added (or removed) while the browser shows the directory, beside the time for
// opening that directory (the program started on it, less the program started on an empty
// one), on the desktop tests' private X server. Processor time is the scheduler's count for
// every thread of the program.
//
//   viewer_list_follow_bench [--maps N] [--changes N]    (default: 100000 maps, 5 changes)

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "CountOption.h"
#include "ProcessorTime.h"
#include "ViewerDriver.h"
#include "XSession.h"

namespace {

using namespace gravlok::e2e;
using Clock = std::chrono::steady_clock;

const QSize ScreenSize{1024, 768};
// The program counts as settled once a span this long has added less than Settled to its time;
// its frame timer alone costs far less.
constexpr std::chrono::milliseconds SettleSpan{500};
constexpr double SettledSeconds = 0.002;
constexpr std::chrono::seconds SettleTimeout{120};

// Waits until the program has settled; its processor time then.
double Settle(const ChildProcess& program) {
    const auto deadline = Clock::now() + SettleTimeout;
    double before = ProcessorSeconds(program.Pid());
    while (Clock::now() < deadline) {
        std::this_thread::sleep_for(SettleSpan);
        const double now = ProcessorSeconds(program.Pid());
        if (now - before < SettledSeconds) {
            return now;
        }
        before = now;
    }
    throw std::runtime_error("the program did not settle");
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string MapName(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "map%06d.qvl", number);
    return name;
}

// Processor seconds from starting the viewer on the directory until it has settled.
double StartOn(const XSession& session, const QString& directory) {
    ChildProcess viewer(QStringLiteral(GRAVLOK_E2E_VIEWER), {directory}, session.Environment(),
                        directory);
    return Settle(viewer);
}

int RunBenchmark(int mapCount, int changes) {
    const XSession session(ScreenSize);
    QTemporaryDir work;
    const QString empty = QDir(work.path()).filePath("empty");
    const QString full = QDir(work.path()).filePath("full");
    QDir(work.path()).mkdir("empty");
    QDir(work.path()).mkdir("full");
    const std::string fullPath = full.toStdString();
    for (int number = 0; number < mapCount; ++number) {
        std::ofstream(fullPath + "/" + MapName(2 * number)) << "k";
    }
    std::printf("A directory of %d maps\n", mapCount);

    const double emptyStart = StartOn(session, empty);
    const double fullStart = StartOn(session, full);
    const double opening = fullStart - emptyStart;
    std::printf("start on an empty directory %.1f ms, on the maps %.1f ms: opening them %.1f ms\n",
                emptyStart * 1e3, fullStart * 1e3, opening * 1e3);

    ChildProcess viewer(QStringLiteral(GRAVLOK_E2E_VIEWER), {full}, session.Environment(), full);
    Settle(viewer);
    std::vector<double> added;
    std::vector<double> removed;
    for (int change = 0; change < changes; ++change) {
        // Between two existing names, so it goes into the middle of the list.
        const std::string name = fullPath + "/" + MapName(mapCount + 2 * change + 1);
        // What settling costs by itself, to take away from each change's count.
        const double idleBefore = ProcessorSeconds(viewer.Pid());
        const double idle = Settle(viewer) - idleBefore;
        double before = ProcessorSeconds(viewer.Pid());
        std::ofstream(name) << "k";
        added.push_back(Settle(viewer) - before - idle);
        before = ProcessorSeconds(viewer.Pid());
        std::remove(name.c_str());
        removed.push_back(Settle(viewer) - before - idle);
        std::printf("change %d: a map added %.2f ms, removed %.2f ms\n", change + 1,
                    added.back() * 1e3, removed.back() * 1e3);
        std::fflush(stdout);
    }
    std::printf("median: a map added %.2f ms, removed %.2f ms; opening the directory %.1f ms\n",
                Median(added) * 1e3, Median(removed) * 1e3, opening * 1e3);
    std::printf("one map added / opening the directory = %.4f\n", Median(added) / opening);
    std::printf("one map removed / opening the directory = %.4f\n", Median(removed) / opening);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "The viewer's processor time for one map added to a directory of many, beside opening "
        "that directory, on a private X server.");
    parser.addHelpOption();
    const QCommandLineOption mapsOption("maps", "Maps in the directory.", "N", "100000");
    const QCommandLineOption changesOption("changes", "Maps added and removed, in turn.", "N", "5");
    parser.addOptions({mapsOption, changesOption});
    parser.process(application);
    const auto maps = CountOption(parser, mapsOption);
    const auto changes = CountOption(parser, changesOption);
    if (!maps || !changes) {
        std::fprintf(stderr, "%s", qPrintable(parser.helpText()));
        return 2;
    }
    try {
        return RunBenchmark(*maps, *changes);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "viewer_list_follow_bench: %s\n", error.what());
        return 1;
    }
}
