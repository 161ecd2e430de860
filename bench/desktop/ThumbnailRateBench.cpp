// Thumbnails a second for a directory of maps, one process per map as a file manager runs them:
// gravlok-thumbnailer beside gdk-pixbuf-thumbnailer making the thumbnail of the same size of
// each map's PNG picture, beside a static program that does nothing (the floor of a process
// start), and, when given, beside an earlier gravlok-thumbnailer or `QVL2PNG --thumbnail` (an
// earlier qvl2png). The programs take turns map by map, round after round, so that all see
// the same machine. Besides the rate, each program's processor time and page faults a thumbnail.
//
//   thumbnail_rate_bench [--maps N] [--rounds N] [--size N] [--earlier THUMBNAILER]
//                        [--baseline QVL2PNG]
//       (defaults: 300 maps, 5 rounds, 128 pixels)

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "CountOption.h"

extern char** environ;

namespace {

// A map of 45 lines of 64 codes, different for each `seed`.
QByteArray MapText(int seed) {
    static const QByteArray codes = QByteArrayLiteral("klmy123456789ABCDEFpq0oGHIJKLMNOPQRSTUVa");
    QByteArray text;
    for (int row = 0; row < 45; ++row) {
        for (int column = 0; column < 64; ++column) {
            text += codes[(seed + row * 3 + column) % codes.size()];
        }
        text += "\r\n";
    }
    return text;
}

// The processor time the ended, not yet reaped child spent, in nanoseconds (its schedstat);
// 0 when it cannot be read.
std::uint64_t ProcessorNs(pid_t child) {
    std::ifstream schedstat("/proc/" + std::to_string(child) + "/schedstat");
    std::uint64_t onCpu = 0;
    schedstat >> onCpu;
    return onCpu;
}

// What the programs spent, summed over their runs.
struct Spent {
    std::uint64_t processorNs = 0;
    long pageFaults = 0;  // minor and major: each a page the program touched first
};

// Runs the program to its end, as a file manager does (no shell, no pipes), adding what it
// spent to `spent`; false unless it ends with 0.
bool RunToEnd(const std::vector<std::string>& command, Spent& spent) {
    std::vector<char*> argv;
    for (const std::string& word : command) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    // What the programs say goes nowhere, as under a file manager.
    posix_spawn_file_actions_t quiet;
    ::posix_spawn_file_actions_init(&quiet);
    ::posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int started = ::posix_spawn(&child, argv[0], &quiet, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&quiet);
    if (started != 0) {
        return false;
    }
    // Waited for without reaping, so that its processor time can still be read.
    siginfo_t ended{};
    if (::waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOWAIT) != 0) {
        return false;
    }
    spent.processorNs += ProcessorNs(child);
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child) {
        return false;
    }
    spent.pageFaults += usage.ru_minflt + usage.ru_majflt;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Contender {
    std::string name;
    // The command for map i.
    std::function<std::vector<std::string>(int)> command;
    std::vector<double> rates = {};
    std::vector<double> processorMs = {};  // a thumbnail's, each round
    std::vector<double> pageFaults = {};   // a thumbnail's, each round
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Thumbnails a second, one process a map, of gravlok-thumbnailer beside "
        "gdk-pixbuf-thumbnailer and a static program that does nothing.");
    parser.addHelpOption();
    const QCommandLineOption mapsOption("maps", "Thumbnail <N> maps a round.", "N", "300");
    const QCommandLineOption roundsOption("rounds", "Run <N> rounds.", "N", "5");
    const QCommandLineOption sizeOption("size", "Thumbnails fit <N> x <N> pixels.", "N", "128");
    const QCommandLineOption earlierOption(
        "earlier", "Also run an earlier gravlok-thumbnailer, <THUMBNAILER>.", "THUMBNAILER");
    const QCommandLineOption baselineOption(
        "baseline", "Also run an earlier qvl2png's <QVL2PNG> --thumbnail.", "QVL2PNG");
    parser.addOptions({mapsOption, roundsOption, sizeOption, earlierOption, baselineOption});
    parser.process(application);
    const auto mapCount = CountOption(parser, mapsOption);
    const auto roundCount = CountOption(parser, roundsOption);
    const auto sizeCount = CountOption(parser, sizeOption);
    if (!mapCount || !roundCount || !sizeCount) {
        std::fprintf(stderr, "%s", qPrintable(parser.helpText()));
        return 2;
    }
    const int maps = *mapCount;
    const int rounds = *roundCount;
    const std::string size = std::to_string(*sizeCount);
    const std::string earlier = parser.value(earlierOption).toStdString();
    const std::string baseline = parser.value(baselineOption).toStdString();
    const std::string gdkThumbnailer =
        QStandardPaths::findExecutable(QStringLiteral("gdk-pixbuf-thumbnailer")).toStdString();
    QTemporaryDir directory;
    QDir(directory.path()).mkdir("thumbnails");
    QDir(directory.path()).mkdir("pictures");
    const auto path = [&](const char* kind, int i, const char* extension) {
        return directory
            .filePath(
                QStringLiteral("%1/level%2.%3").arg(kind).arg(i, 4, 10, QChar('0')).arg(extension))
            .toStdString();
    };
    QDir(directory.path()).mkdir("maps");
    std::vector<std::string> mapPaths;
    for (int i = 0; i < maps; ++i) {
        mapPaths.push_back(path("maps", i, "qvl"));
        QFile map(QString::fromStdString(mapPaths.back()));
        if (!map.open(QIODevice::WriteOnly) || map.write(MapText(i)) < 0) {
            std::fprintf(stderr, "cannot write the maps\n");
            return 1;
        }
    }
    // The maps' pictures, for the PNG thumbnailer.
    QProcess qvl2png;
    QStringList pictureArguments{"-o", directory.filePath("pictures")};
    for (const std::string& map : mapPaths) {
        pictureArguments.append(QString::fromStdString(map));
    }
    qvl2png.start(QStringLiteral(GRAVLOK_QVL2PNG), pictureArguments);
    if (!qvl2png.waitForFinished(600'000) || qvl2png.exitCode() != 0) {
        std::fprintf(stderr, "cannot draw the maps' pictures\n");
        return 1;
    }
    std::vector<Contender> contenders;
    contenders.push_back({"gravlok-thumbnailer", [&](int i) {
                              return std::vector<std::string>{GRAVLOK_THUMBNAILER, size,
                                                              mapPaths[i],
                                                              path("thumbnails", i, "png")};
                          }});
    if (!gdkThumbnailer.empty()) {
        contenders.push_back({"gdk-pixbuf-thumbnailer -s " + size + " (PNG)", [&](int i) {
                                  return std::vector<std::string>{gdkThumbnailer, "-s", size,
                                                                  path("pictures", i, "png"),
                                                                  path("thumbnails", i, "gdk.png")};
                              }});
    }
    if (!earlier.empty()) {
        contenders.push_back({"earlier gravlok-thumbnailer", [&](int i) {
                                  return std::vector<std::string>{earlier, size, mapPaths[i],
                                                                  path("thumbnails", i, "e.png")};
                              }});
    }
    if (!baseline.empty()) {
        contenders.push_back({"baseline qvl2png --thumbnail", [&](int i) {
                                  return std::vector<std::string>{baseline, "--thumbnail", size,
                                                                  mapPaths[i],
                                                                  path("thumbnails", i, "b.png")};
                              }});
    }
    contenders.push_back({"static no-op process (floor)",
                          [&](int) { return std::vector<std::string>{GRAVLOK_STATIC_NOOP}; },
                          {}});
    for (int round = 0; round < rounds; ++round) {
        // The programs take turns map by map, so that a change in the machine's load falls on
        // all of them alike; a program's rate is its maps over the time its own runs took.
        std::vector<Spent> spent(contenders.size());
        std::vector<qint64> elapsedNs(contenders.size(), 0);
        for (int i = 0; i < maps; ++i) {
            for (std::size_t c = 0; c < contenders.size(); ++c) {
                QElapsedTimer timer;
                timer.start();
                if (!RunToEnd(contenders[c].command(i), spent[c])) {
                    std::fprintf(stderr, "%s failed on map %d\n", contenders[c].name.c_str(), i);
                    return 1;
                }
                elapsedNs[c] += timer.nsecsElapsed();
            }
        }
        for (std::size_t c = 0; c < contenders.size(); ++c) {
            Contender& contender = contenders[c];
            contender.rates.push_back(maps * 1e9 /
                                      static_cast<double>(std::max<qint64>(1, elapsedNs[c])));
            contender.processorMs.push_back(static_cast<double>(spent[c].processorNs) / maps / 1e6);
            contender.pageFaults.push_back(static_cast<double>(spent[c].pageFaults) / maps);
            std::printf(
                "round %d: %-38s %8.1f a second, %6.2f ms of processor, %6.1f page faults"
                " each\n",
                round + 1, contender.name.c_str(), contender.rates.back(),
                contender.processorMs.back(), contender.pageFaults.back());
        }
    }
    // The rate as the clock on the wall shows it, and the processor time, which other work on
    // the machine does not stretch.
    const double ours = Median(contenders.front().rates);
    const double oursMs = Median(contenders.front().processorMs);
    std::printf(
        "median of %d rounds of %d maps at %s pixels (ratios: gravlok-thumbnailer's rate"
        " / this; this one's processor time / gravlok-thumbnailer's):\n",
        rounds, maps, size.c_str());
    for (const Contender& contender : contenders) {
        const double rate = Median(contender.rates);
        const double processorMs = Median(contender.processorMs);
        std::printf(
            "  %-38s %8.1f a second, ratio %5.2f; %6.2f ms of processor, ratio %5.2f;"
            " %6.1f page faults\n",
            contender.name.c_str(), rate, ours / rate, processorMs, processorMs / oursMs,
            Median(contender.pageFaults));
    }
    return 0;
}
