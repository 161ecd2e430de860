// What the file list costs in a directory of 100,000 maps, in processor time on the desktop
// tests' private X server: opening the directory (the program started on it until it has
// settled, less the program started on an empty one) beside `ls -f | sort` on it (less the same
// on the empty one), and one map added (or removed) while the browser shows the directory beside
// both. The program's time is the scheduler's count for every thread of it; the anchor's, the
// same count the system hands over, to the microsecond, as each of its processes is waited for
// (a process that has ended has no threads left to read). The programs take turns, start after
// start, and the medians are compared. With --viewer, another build of the viewer is measured.
//
//   viewer_list_follow_bench [--maps N] [--starts N] [--changes N] [--viewer PATH]
//   (default: 100000 maps, 5 starts, 5 changes, the viewer built with the benchmark)

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <clocale>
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
double StartOn(const XSession& session, const QString& program, const QString& directory) {
    ChildProcess viewer(program, {directory}, session.Environment(), directory);
    return Settle(viewer);
}

extern "C" char** environ;

// Starts `arguments` with standard input and output on the given descriptors.
pid_t Spawn(std::vector<std::string> arguments, int input, int output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        throw std::runtime_error("cannot start " + arguments[0]);
    }
    return pid;
}

// Waits for the process to end; the processor seconds it used, all its threads together (the
// scheduler's count, to the microsecond).
double AwaitProcessorSeconds(pid_t pid) {
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("the listing did not end well");
    }
    const auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Processor seconds of `ls -f DIRECTORY | sort > /dev/null`, both processes together.
double ListAndSort(const std::string& directory) {
    std::array<int, 2> pipe{};
    const int nowhere = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (nowhere < 0 || ::pipe2(pipe.data(), O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot make the pipe");
    }
    const pid_t list = Spawn({"ls", "-f", directory}, nowhere, pipe[1]);
    const pid_t sort = Spawn({"sort"}, pipe[0], nowhere);
    ::close(pipe[0]);
    ::close(pipe[1]);
    ::close(nowhere);
    const double listing = AwaitProcessorSeconds(list);
    return listing + AwaitProcessorSeconds(sort);
}

// Processor seconds: what opening the directory adds to the program's start, and what it adds
// to `ls -f | sort`.
struct Opening {
    double program;
    double listing;
};

Opening MeasureOpening(const XSession& session, const QString& program, const QString& empty,
                       const QString& full, int starts) {
    // The program's own locale, as its environment sets it, is the one sort runs in.
    std::printf("ls -f | sort collating in the locale %s; medians of %d starts\n",
                std::setlocale(LC_COLLATE, nullptr), starts);
    // In turns, start after start, so that what else the machine does falls on each alike.
    std::vector<double> emptyListings;
    std::vector<double> fullListings;
    std::vector<double> emptyStarts;
    std::vector<double> fullStarts;
    for (int run = 0; run < starts; ++run) {
        emptyListings.push_back(ListAndSort(empty.toStdString()));
        fullListings.push_back(ListAndSort(full.toStdString()));
        emptyStarts.push_back(StartOn(session, program, empty));
        fullStarts.push_back(StartOn(session, program, full));
    }
    const Opening opening{Median(fullStarts) - Median(emptyStarts),
                          Median(fullListings) - Median(emptyListings)};
    std::printf(
        "ls -f | sort on an empty directory %.1f ms, on the maps %.1f ms: listing them "
        "%.1f ms\n",
        Median(emptyListings) * 1e3, Median(fullListings) * 1e3, opening.listing * 1e3);
    std::printf("start on an empty directory %.1f ms, on the maps %.1f ms: opening them %.1f ms\n",
                Median(emptyStarts) * 1e3, Median(fullStarts) * 1e3, opening.program * 1e3);
    std::printf("opening the directory / ls -f | sort on it = %.3f\n",
                opening.program / opening.listing);
    std::fflush(stdout);
    return opening;
}

// The program's processor seconds for each map added to the directory and removed again, with
// the program showing it.
struct Changes {
    std::vector<double> added;
    std::vector<double> removed;
};

Changes MeasureChanges(const XSession& session, const QString& program, const QString& full,
                       int mapCount, int changes) {
    ChildProcess viewer(program, {full}, session.Environment(), full);
    Settle(viewer);
    Changes cost;
    for (int change = 0; change < changes; ++change) {
        // Between two existing names, so it goes into the middle of the list.
        const std::string name = full.toStdString() + "/" + MapName(mapCount + 2 * change + 1);
        // What settling costs by itself, to take away from each change's count.
        const double idleBefore = ProcessorSeconds(viewer.Pid());
        const double idle = Settle(viewer) - idleBefore;
        double before = ProcessorSeconds(viewer.Pid());
        std::ofstream(name) << "k";
        cost.added.push_back(Settle(viewer) - before - idle);
        before = ProcessorSeconds(viewer.Pid());
        std::remove(name.c_str());
        cost.removed.push_back(Settle(viewer) - before - idle);
        std::printf("change %d: a map added %.2f ms, removed %.2f ms\n", change + 1,
                    cost.added.back() * 1e3, cost.removed.back() * 1e3);
        std::fflush(stdout);
    }
    return cost;
}

int RunBenchmark(int mapCount, int starts, int changes, const QString& program) {
    const XSession session(ScreenSize);
    QTemporaryDir work;
    const QString empty = QDir(work.path()).filePath("empty");
    const QString full = QDir(work.path()).filePath("full");
    QDir(work.path()).mkdir("empty");
    QDir(work.path()).mkdir("full");
    for (int number = 0; number < mapCount; ++number) {
        std::ofstream(full.toStdString() + "/" + MapName(2 * number)) << "k";
    }
    std::printf("A directory of %d maps\n", mapCount);

    const Opening opening = MeasureOpening(session, program, empty, full, starts);
    const Changes cost = MeasureChanges(session, program, full, mapCount, changes);
    const double added = Median(cost.added);
    const double removed = Median(cost.removed);
    std::printf("median: a map added %.2f ms, removed %.2f ms; opening the directory %.1f ms\n",
                added * 1e3, removed * 1e3, opening.program * 1e3);
    std::printf("one map added / opening the directory = %.4f\n", added / opening.program);
    std::printf("one map removed / opening the directory = %.4f\n", removed / opening.program);
    std::printf("one map added / ls -f | sort = %.4f\n", added / opening.listing);
    std::printf("one map removed / ls -f | sort = %.4f\n", removed / opening.listing);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "The viewer's processor time for opening a directory of many maps beside ls -f | sort, "
        "and for one map added to it beside opening it, on a private X server.");
    parser.addHelpOption();
    const QCommandLineOption mapsOption("maps", "Maps in the directory.", "N", "100000");
    const QCommandLineOption startsOption("starts", "Starts of each program on each directory.",
                                          "N", "5");
    const QCommandLineOption changesOption("changes", "Maps added and removed, in turn.", "N", "5");
    const QCommandLineOption viewerOption("viewer", "The viewer program to measure.", "PATH",
                                          ViewerProgram());
    parser.addOptions({mapsOption, startsOption, changesOption, viewerOption});
    parser.process(application);
    const auto maps = CountOption(parser, mapsOption);
    const auto starts = CountOption(parser, startsOption);
    const auto changes = CountOption(parser, changesOption);
    if (!maps || !starts || !changes) {
        std::fprintf(stderr, "%s", qPrintable(parser.helpText()));
        return 2;
    }
    try {
        return RunBenchmark(*maps, *starts, *changes, parser.value(viewerOption));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "viewer_list_follow_bench: %s\n", error.what());
        return 1;
    }
}
