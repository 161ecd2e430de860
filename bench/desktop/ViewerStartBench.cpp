// The viewer's start-up, from starting the program to its browser window being viewable on the
// desktop tests' private X server, and the processor time it has used by then, beside a bare Qt
// program that shows a window with a combo box and two list widgets (what the browser is made
// of), and, given --baseline, beside another build of the viewer. They take turns, run after run;
// the medians are compared. With
// --session-bus the display has a session bus, on which each viewer takes the one viewer's name
// as it starts. --hand-over times instead a second start that names a map until the viewer
// already running shows it, beside the bare program's start, and the second start's processor
// time (its rusage once it has ended) beside a program of Qt Core and Qt D-Bus alone
// (bare_hand_over) and dbus-send, each making the same Open call.
//
//   viewer_start_bench [--runs N] [--session-bus] [--baseline VIEWER]  (default: 20 runs each)
//   viewer_start_bench [--runs N] --hand-over

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QListWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "Await.h"
#include "ChildProcess.h"
#include "Desktop.h"
#include "FixtureMap.h"
#include "MapGeometry.h"
#include "ProcessorTime.h"
#include "ScreenGrab.h"
#include "ViewerDriver.h"
#include "XSession.h"

namespace {

using namespace gravlok::e2e;
using Clock = std::chrono::steady_clock;

const QSize ScreenSize{1024, 768};
const char* const BareBrowserSwitch = "--bare-browser";

// The anchor: the browser's three list controls in a window of its size, and nothing else.
int RunBareBrowser(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare browser"));
    auto* layout = new QHBoxLayout(&window);
    auto* drives = new QComboBox;
    drives->addItem(QStringLiteral("/"));
    layout->addWidget(drives);
    layout->addWidget(new QListWidget);
    layout->addWidget(new QListWidget);
    window.resize(BrowserClientSize);
    window.show();
    return application.exec();
}

// A window asked about may be gone by then; that is no reason to end.
int IgnoreXError(Display* /*display*/, XErrorEvent* /*error*/) {
    return 0;
}

// Watches the top-level windows of one X display come up.
class MapWatch {
  public:
    explicit MapWatch(const QString& displayName)
        : display_(XOpenDisplay(displayName.toLocal8Bit().constData())) {
        if (display_ == nullptr) {
            throw std::runtime_error("cannot open the X display");
        }
        XSetErrorHandler(IgnoreXError);
        pidAtom_ = XInternAtom(display_, "_NET_WM_PID", False);
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
        XSync(display_, False);
    }
    ~MapWatch() { XCloseDisplay(display_); }
    MapWatch(const MapWatch&) = delete;
    MapWatch& operator=(const MapWatch&) = delete;

    // Forgets what came before: the next wait sees only windows made from now on.
    void Reset() {
        XSync(display_, False);
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
        }
        created_.clear();
    }

    // The moment a window of the process became viewable; throws when none did in time.
    Clock::time_point AwaitViewable(qint64 pid) {
        const auto deadline = Clock::now() + StartTimeout;
        pollfd connection{ConnectionNumber(display_), POLLIN, 0};
        while (Clock::now() < deadline) {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type == CreateNotify) {
                    created_.push_back(event.xcreatewindow.window);
                } else if (event.type == MapNotify && Viewable(pid)) {
                    return Clock::now();
                }
            }
            poll(&connection, 1, 100);
        }
        throw std::runtime_error("no window of the program became viewable");
    }

  private:
    // Whether a top-level window made since the reset belongs to the process and is viewable
    // (the window manager maps it inside its frame, whose map the root reports).
    bool Viewable(qint64 pid) {
        for (Window window : created_) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display_, window, &attributes) != 0 &&
                attributes.map_state == IsViewable && PidOf(window) == pid) {
                return true;
            }
        }
        return false;
    }
    long PidOf(Window window) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        long pid = -1;
        if (XGetWindowProperty(display_, window, pidAtom_, 0, 1, False, XA_CARDINAL, &type, &format,
                               &count, &after, &data) == Success &&
            data != nullptr) {
            if (format == 32 && count == 1) {
                pid = *reinterpret_cast<const long*>(data);
            }
            XFree(data);
        }
        return pid;
    }

    Display* display_;
    Atom pidAtom_;
    std::vector<Window> created_;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct StartCost {
    double ms;     // from starting the program to its first window viewable
    double cpuMs;  // the processor time it had used by then, all its threads together
};

StartCost StartOnce(MapWatch& watch, const XSession& session, const QString& program,
                    const QStringList& arguments, const QString& directory) {
    watch.Reset();
    const auto start = Clock::now();
    ChildProcess process(program, arguments, session.Environment(), directory);
    const auto shown = watch.AwaitViewable(process.Pid());
    return {std::chrono::duration<double, std::milli>(shown - start).count(),
            ProcessorSeconds(process.Pid()) * 1e3};
}

// The starts of one program, run after run.
struct StartRuns {
    std::vector<double> ms;
    std::vector<double> cpuMs;

    void Add(const StartCost& cost) {
        ms.push_back(cost.ms);
        cpuMs.push_back(cost.cpuMs);
    }
};

void PrintStartRatio(const char* against, const StartRuns& figure, const StartRuns& anchor) {
    std::printf("start -> browser viewable / %s = %.3f (processor time: %.3f)\n", against,
                Median(figure.ms) / Median(anchor.ms), Median(figure.cpuMs) / Median(anchor.cpuMs));
}

// Processor time of the children that have ended and been waited for so far, in nanoseconds.
long long EndedChildrenNs() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ns = [](const timeval& time) {
        return static_cast<long long>(time.tv_sec) * 1'000'000'000LL + time.tv_usec * 1'000LL;
    };
    return ns(usage.ru_utime) + ns(usage.ru_stime);
}

struct HandOverCost {
    double ms;        // from the start to the running viewer showing the map
    long long cpuNs;  // the handing program's own processor time
};

// A program that hands a map to the running viewer, from its start until the viewer shows, in
// its picture area, something other than it showed before, and until the program has ended by
// itself with exit code 0.
HandOverCost HandOverOnce(const ScreenGrab& grab, const QRect& picture, const XSession& session,
                          const QString& program, const QStringList& arguments,
                          const QString& directory) {
    const QImage before = grab.Grab(picture);
    const long long endedBefore = EndedChildrenNs();
    const auto start = Clock::now();
    ChildProcess handing(program, arguments, session.Environment(), directory);
    while (grab.Grab(picture) == before) {
        if (Clock::now() - start > StartTimeout) {
            throw std::runtime_error("the running viewer did not show the map " +
                                     program.toStdString() + " handed to it");
        }
    }
    const auto shown = Clock::now();
    if (!handing.WaitForExit(StartTimeout) || handing.ExitCode() != 0) {
        throw std::runtime_error(program.toStdString() + " did not end by itself with exit code 0");
    }
    return {std::chrono::duration<double, std::milli>(shown - start).count(),
            EndedChildrenNs() - endedBefore};
}

// dbus-send's form of the path's bytes.
QString ByteArrayArgument(const QByteArray& bytes) {
    QStringList values;
    for (const char byte : bytes) {
        values += QString::number(static_cast<unsigned char>(byte));
    }
    return QStringLiteral("array:byte:") + values.join(u',');
}

// dbus-send making the viewer's Open call with the path, and waiting for the answer.
QStringList DbusSendArguments(const QString& path) {
    return {QStringLiteral("--session"),
            QStringLiteral("--print-reply"),
            QStringLiteral("--dest=org.gravlok.viewer"),
            QStringLiteral("/org/gravlok/viewer"),
            QStringLiteral("org.gravlok.viewer.Open"),
            ByteArrayArgument(QFile::encodeName(path))};
}

// A viewer running on one of two maps, to which each program in turn hands the other.
class RunningViewer {
  public:
    explicit RunningViewer(const XSession& session)
        : session_(session), first_(session, WrittenMaps(), {Names[0]}), grab_(session) {
        const QRect client = first_.Screen().ClientRect(first_.AwaitViewer());
        picture_ = QRect(client.topLeft() + QPoint(0, ToolbarHeight), PictureSize);
    }

    QString Directory() const { return maps_.path(); }
    // The map it does not show, as a path relative to Directory() or an absolute one.
    QString NextMap() { return Names[++handed_ % 2]; }
    QString NextMapPath() { return QDir(maps_.path()).filePath(NextMap()); }

    HandOverCost HandOver(const QString& program, const QStringList& arguments) const {
        return HandOverOnce(grab_, picture_, session_, program, arguments, maps_.path());
    }

  private:
    inline static const QStringList Names{QStringLiteral("a.qvl"), QStringLiteral("b.qvl")};

    QString WrittenMaps() {
        for (int seed : {0, 1}) {
            FixtureMap::Patterned(seed, gravlok::MapHeight, gravlok::MapWidth)
                .WriteTo(QDir(maps_.path()).filePath(Names[seed]).toStdString());
        }
        return maps_.path();
    }

    const XSession& session_;
    QTemporaryDir maps_;
    ViewerDriver first_;
    ScreenGrab grab_;
    QRect picture_;
    int handed_ = 0;
};

int RunHandOverBenchmark(int runs) {
    const QString dbusSend = QStandardPaths::findExecutable(QStringLiteral("dbus-send"));
    if (dbusSend.isEmpty()) {
        throw std::runtime_error("dbus-send is not on the search path");
    }
    XSession session(ScreenSize);
    session.StartSessionBus();
    MapWatch watch(session.Environment().value(QStringLiteral("DISPLAY")));
    RunningViewer viewer(session);
    const QString self = QCoreApplication::applicationFilePath();
    std::vector<double> handOverMs;
    std::vector<double> bareMs;
    std::vector<double> handOverNs;
    std::vector<double> bareQtNs;
    std::vector<double> dbusSendNs;
    std::printf(
        "In ms: a second start naming a map until the running viewer shows it, a bare "
        "program's start to its window viewable;\nin processor ns: the second start, "
        "bare_hand_over, dbus-send, each handing a map over\n");
    for (int run = 1; run <= runs; ++run) {
        const HandOverCost second =
            viewer.HandOver(QStringLiteral(GRAVLOK_E2E_VIEWER), {viewer.NextMap()});
        handOverMs.push_back(second.ms);
        handOverNs.push_back(static_cast<double>(second.cpuNs));
        bareQtNs.push_back(static_cast<double>(
            viewer.HandOver(QStringLiteral(GRAVLOK_BARE_HAND_OVER), {viewer.NextMapPath()}).cpuNs));
        dbusSendNs.push_back(static_cast<double>(
            viewer.HandOver(dbusSend, DbusSendArguments(viewer.NextMapPath())).cpuNs));
        bareMs.push_back(
            StartOnce(watch, session, self, {BareBrowserSwitch}, viewer.Directory()).ms);
        std::printf("run %2d  %7.1f  %7.1f  %10.0f  %10.0f  %10.0f\n", run, handOverMs.back(),
                    bareMs.back(), handOverNs.back(), bareQtNs.back(), dbusSendNs.back());
        std::fflush(stdout);
    }
    const double handOverMedian = Median(handOverMs);
    const double bareMedian = Median(bareMs);
    std::printf("median  %7.1f  %7.1f  %10.0f  %10.0f  %10.0f\n", handOverMedian, bareMedian,
                Median(handOverNs), Median(bareQtNs), Median(dbusSendNs));
    std::printf("second start -> map shown by the running viewer / bare program's start = %.3f\n",
                handOverMedian / bareMedian);
    std::printf("second start's processor time / bare_hand_over's = %.3f\n",
                Median(handOverNs) / Median(bareQtNs));
    std::printf(
        "second start's processor time / dbus-send's = %.3f (bare_hand_over / dbus-send: "
        "%.3f)\n",
        Median(handOverNs) / Median(dbusSendNs), Median(bareQtNs) / Median(dbusSendNs));
    return 0;
}

int RunBenchmark(int runs, const QString& baseline, bool sessionBus) {
    XSession session(ScreenSize);
    if (sessionBus) {
        session.StartSessionBus();
    }
    MapWatch watch(session.Environment().value(QStringLiteral("DISPLAY")));
    // A directory like a user's: a few maps and folders.
    QTemporaryDir maps;
    for (const char* name : {"a", "b", "c"}) {
        QDir(maps.path()).mkdir(QString::fromLatin1(name));
    }
    const QString self = QCoreApplication::applicationFilePath();
    const QString viewer = QStringLiteral(GRAVLOK_E2E_VIEWER);
    StartRuns viewerRuns;
    StartRuns bareRuns;
    StartRuns baselineRuns;
    std::printf(
        "Start to first window viewable, in ms and in processor ms by then: the viewer's "
        "browser, a bare program%s\n",
        baseline.isEmpty() ? "" : ", the baseline viewer's browser");
    for (int run = 1; run <= runs; ++run) {
        viewerRuns.Add(StartOnce(watch, session, viewer, {}, maps.path()));
        bareRuns.Add(StartOnce(watch, session, self, {BareBrowserSwitch}, maps.path()));
        std::printf("run %2d  %7.1f %6.1f  %7.1f %6.1f", run, viewerRuns.ms.back(),
                    viewerRuns.cpuMs.back(), bareRuns.ms.back(), bareRuns.cpuMs.back());
        if (!baseline.isEmpty()) {
            baselineRuns.Add(StartOnce(watch, session, baseline, {}, maps.path()));
            std::printf("  %7.1f %6.1f", baselineRuns.ms.back(), baselineRuns.cpuMs.back());
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    std::printf("median  %7.1f %6.1f  %7.1f %6.1f\n", Median(viewerRuns.ms),
                Median(viewerRuns.cpuMs), Median(bareRuns.ms), Median(bareRuns.cpuMs));
    PrintStartRatio("bare combo-and-lists program", viewerRuns, bareRuns);
    if (!baseline.isEmpty()) {
        PrintStartRatio("the baseline viewer's", viewerRuns, baselineRuns);
        PrintStartRatio("(the baseline's own) bare program", baselineRuns, bareRuns);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], BareBrowserSwitch) == 0) {
        return RunBareBrowser(argc, argv);
    }
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "The viewer's start-up to its browser window beside a bare program with a combo box "
        "and two list widgets, on a private X server.");
    parser.addHelpOption();
    const QCommandLineOption runsOption("runs", "Start each program <N> times.", "N", "20");
    const QCommandLineOption baselineOption(
        "baseline", "Also start <VIEWER>, another build of the viewer.", "VIEWER");
    const QCommandLineOption sessionBusOption(
        "session-bus", "Give the display a session bus, as a desktop session has.");
    const QCommandLineOption handOverOption(
        "hand-over", "Time second starts that hand a map to the viewer running.");
    parser.addOptions({runsOption, baselineOption, sessionBusOption, handOverOption});
    parser.process(application);
    bool valid = false;
    const int runs = parser.value(runsOption).toInt(&valid);
    if (!valid || runs < 1 || !parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "%s", qPrintable(parser.helpText()));
        return 2;
    }
    try {
        if (parser.isSet(handOverOption)) {
            return RunHandOverBenchmark(runs);
        }
        return RunBenchmark(runs, parser.value(baselineOption), parser.isSet(sessionBusOption));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "viewer_start_bench: %s\n", error.what());
        return 1;
    }
}
