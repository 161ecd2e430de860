// How often the paused viewer wakes while other programs make and remove files near the map:
// the scheduler's run count for every thread of the program (/proc/PID/task/*/schedstat) over
// a span in which this program makes and removes files, 2,000 by default, at an even pace, in
// the directory above the map's, in the system's temporary directory (which holds both), there
// with their times set as well (touched), and in the map's own directory, where the file list
// follows them; beside the same span with nothing changing, in turns, on the desktop tests'
// private X server, the viewer paused behind xlogo.
// With --viewer, another build of the viewer (an earlier one, say) is measured the same way.
//
//   viewer_wake_up_bench [--files N] [--rounds N] [--viewer PATH]
//   (default: 2000 files, 5 rounds, the viewer built with the benchmark)

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Await.h"
#include "ChildProcess.h"
#include "CountOption.h"
#include "ProcessorTime.h"
#include "ViewerDriver.h"
#include "XSession.h"

namespace {

using namespace gravlok::e2e;
using Clock = std::chrono::steady_clock;

const QSize ScreenSize{1024, 768};
// The files come over this span, and the count is read once the span and a pause have passed.
constexpr std::chrono::milliseconds ChurnSpan{1000};
constexpr std::chrono::milliseconds Linger{500};

// Makes (writes one byte, closes) and removes the files in the directory at an even pace over
// the span, as compilers, downloads and caches do; touching sets each one's times before.
void Churn(const std::string& directory, int files, bool touching = false) {
    const auto start = Clock::now();
    for (int file = 0; file < files; ++file) {
        const std::string path = directory + "/gravlok-wake-up-" + std::to_string(file);
        std::ofstream(path) << 'x';
        if (touching) {
            ::utimensat(AT_FDCWD, path.c_str(), nullptr, 0);
        }
        std::remove(path.c_str());
        std::this_thread::sleep_until(start + ChurnSpan * (file + 1) / files);
    }
}

// The viewer's wake-ups over one span, while `act` runs.
long long WakeUpsDuring(long long pid, const std::function<void()>& act) {
    const long long before = WakeUps(pid);
    const auto end = Clock::now() + ChurnSpan + Linger;
    act();
    std::this_thread::sleep_until(end);
    return WakeUps(pid) - before;
}

double Median(std::vector<long long> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? static_cast<double>(values[middle])
                                  : static_cast<double>(values[middle - 1] + values[middle]) / 2;
}

// Starts xlogo, as an editor beside the viewer, and waits until it has the focus.
std::unique_ptr<ChildProcess> StartEditor(const ViewerDriver& viewer, const XSession& session) {
    auto editor = std::make_unique<ChildProcess>(
        GRAVLOK_E2E_XLOGO, QStringList{"-geometry", "100x100+900+650"}, session.Environment());
    std::optional<WindowId> window;
    Await([&] {
        const auto windows = viewer.Screen().VisibleWindows("^xlogo$");
        if (!windows.empty()) {
            window = windows.front();
        }
        return window.has_value();
    });
    if (!window) {
        throw std::runtime_error("xlogo did not appear");
    }
    viewer.Screen().Activate(*window);
    viewer.AwaitActive(*window);
    return editor;
}

int RunBenchmark(int files, int rounds, const QString& program) {
    QTemporaryDir work(QDir::tempPath() + "/gravlok-wake-up-XXXXXX");
    const std::string above = work.path().toStdString();
    const std::string maps = above + "/maps";
    const std::string temporary = QDir::tempPath().toStdString();
    QDir(work.path()).mkdir("maps");
    std::ofstream(maps + "/map.qvl") << "kkkk\r\n";

    const XSession session(ScreenSize);
    ViewerDriver viewer(session, QString::fromStdString(maps),
                        {QString::fromStdString(maps + "/map.qvl")}, program);
    const WindowId window = viewer.AwaitViewer();
    const auto editor = StartEditor(viewer, session);
    if (!Await([&] { return viewer.Screen().Caption(window).endsWith(PausedSuffix); })) {
        throw std::runtime_error("the viewer did not pause");
    }
    const long long pid = viewer.Process().Pid();
    std::printf(
        "The paused viewer's wake-ups over %lld ms, while %d files are made and removed "
        "over the first %lld ms\n",
        static_cast<long long>((ChurnSpan + Linger).count()), files,
        static_cast<long long>(ChurnSpan.count()));

    struct Row {
        const char* name;
        std::function<void()> act;
        std::vector<long long> counts;
    };
    std::vector<Row> rows = {
        {"nothing changing", [] {}, {}},
        {"in the directory above the map's", [&] { Churn(above, files); }, {}},
        {"in the temporary directory", [&] { Churn(temporary, files); }, {}},
        // What a watch on a directory's own mode costs: the system tells its entries' too.
        {"touched in the temporary directory", [&] { Churn(temporary, files, true); }, {}},
        {"in the map's own directory", [&] { Churn(maps, files); }, {}},
    };
    for (int round = 1; round <= rounds; ++round) {
        std::printf("round %d:", round);
        for (Row& row : rows) {
            row.counts.push_back(WakeUpsDuring(pid, row.act));
            std::printf(" %lld", row.counts.back());
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    const double idle = Median(rows.front().counts);
    for (const Row& row : rows) {
        std::printf("%-36s median %8.1f wake-ups", row.name, Median(row.counts));
        if (&row != &rows.front()) {
            // Nothing changing may wake it not at all: then the ratio is to one wake-up.
            std::printf(", / nothing changing = %8.2f%s", Median(row.counts) / std::max(idle, 1.0),
                        idle < 1 ? " (to 1)" : "");
        }
        std::printf("\n");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "The paused viewer's wake-ups while files are made and removed near its map, beside "
        "nothing changing, on a private X server.");
    parser.addHelpOption();
    const QCommandLineOption filesOption("files", "Files made and removed in each span.", "N",
                                         "2000");
    const QCommandLineOption roundsOption("rounds", "Rounds of the spans, in turns.", "N", "5");
    const QCommandLineOption viewerOption("viewer", "The viewer program to measure.", "PATH",
                                          ViewerProgram());
    parser.addOptions({filesOption, roundsOption, viewerOption});
    parser.process(application);
    const auto files = CountOption(parser, filesOption);
    const auto rounds = CountOption(parser, roundsOption);
    if (!files || !rounds) {
        std::fprintf(stderr, "%s", qPrintable(parser.helpText()));
        return 2;
    }
    try {
        return RunBenchmark(*files, *rounds, parser.value(viewerOption));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "viewer_wake_up_bench: %s\n", error.what());
        return 1;
    }
}
