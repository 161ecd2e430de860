// How soon a map is on the screen, beside feh showing the same map as a PNG (made by qvl2png) in
// the same run, on the desktop tests' private X server with its window manager:
//   - from starting the program on the map to its first picture, viewer and feh in turns;
//   - from a save to the new picture, both showing side by side behind an editor's window
//     (xlogo) that has the focus, the saves alternating in place and renamed over, in turns.
// The time a picture appears is read from the X server directly.
//
//   viewer_follow_bench [--starts N] [--saves N]    (default: 10 starts and 20 saves of each)

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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
#include "ExpectedPictures.h"
#include "FixtureMap.h"
#include "MapGeometry.h"
#include "PictureCheck.h"
#include "ScreenGrab.h"
#include "ViewerDriver.h"
#include "XSession.h"

namespace {

using namespace gravlok;
using namespace gravlok::e2e;
using Clock = std::chrono::steady_clock;

const QSize ScreenSize{1700, 1200};
const QString FehProgram = QStringLiteral("/usr/bin/feh");
// feh's window, beside the viewer's (which places itself at 325, 212).
const QPoint FehPlace{1020, 100};
constexpr std::chrono::microseconds ProbePause{500};

int IgnoreXError(Display* /*display*/, XErrorEvent* /*error*/) {
    return 0;
}

// Finds a viewable top-level window by its title on one X display.
class WindowFinder {
  public:
    explicit WindowFinder(const XSession& session)
        : display_(XOpenDisplay(session.Environment().value("DISPLAY").toLocal8Bit().constData())) {
        if (display_ == nullptr) {
            throw std::runtime_error("cannot open the X display");
        }
        XSetErrorHandler(IgnoreXError);
    }
    ~WindowFinder() { XCloseDisplay(display_); }
    WindowFinder(const WindowFinder&) = delete;
    WindowFinder& operator=(const WindowFinder&) = delete;

    // The screen position of the client area of a viewable window whose title holds `title`.
    std::optional<QPoint> ClientOrigin(const std::string& title) {
        return Search(DefaultRootWindow(display_), title, 0);
    }

  private:
    // The window's title, as either property has it.
    std::string TitleOf(Window window) {
        for (const char* property : {"_NET_WM_NAME", "WM_NAME"}) {
            Atom type = None;
            int format = 0;
            unsigned long count = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display_, window, XInternAtom(display_, property, False), 0,
                                   1024, False, AnyPropertyType, &type, &format, &count, &after,
                                   &data) == Success &&
                data != nullptr) {
                const std::string title(reinterpret_cast<const char*>(data), count);
                XFree(data);
                if (!title.empty()) {
                    return title;
                }
            }
        }
        return {};
    }

    std::optional<QPoint> Search(Window window, const std::string& title, int depth) {
        if (TitleOf(window).find(title) != std::string::npos) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display_, window, &attributes) != 0 &&
                attributes.map_state == IsViewable) {
                int x = 0;
                int y = 0;
                Window child = 0;
                XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y,
                                      &child);
                return QPoint(x, y);
            }
        }
        if (depth == 3) {
            return std::nullopt;
        }
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        std::optional<QPoint> found;
        if (XQueryTree(display_, window, &root, &parent, &children, &count) != 0) {
            for (unsigned index = 0; index < count && !found; ++index) {
                found = Search(children[index], title, depth + 1);
            }
            XFree(children);
        }
        return found;
    }

    Display* display_;
};

// A program showing a map: where to find its picture and how to save what it shows.
struct Shower {
    std::vector<std::string> titles;  // one of them in its window's title
    QPoint pictureOffset;             // from its client area's corner
    std::string Name() const { return titles.front(); }
};
// The viewer's caption is "Form1" until the program is first active.
const Shower Viewer{{"Gravlok FullScreen Map Viewer", "Form1"}, {0, ToolbarHeight}};
const Shower Feh{{"feh"}, {0, 0}};

std::optional<QPoint> ClientOf(WindowFinder& windows, const Shower& shower) {
    for (const std::string& title : shower.titles) {
        if (const std::optional<QPoint> found = windows.ClientOrigin(title)) {
            return found;
        }
    }
    return std::nullopt;
}

// Waits until the picture is on the screen in the shower's window; the moment it came. The
// window is looked for until it is found, and then only the screen is read, every half a
// millisecond, so the reading itself keeps the server as little busy as it can.
Clock::time_point AwaitPicture(WindowFinder& windows, const ScreenGrab& grab, const Shower& shower,
                               const QImage& expected) {
    const auto deadline = Clock::now() + StartTimeout;
    std::optional<QPoint> client;
    while (Clock::now() < deadline) {
        if (!client) {
            client = ClientOf(windows, shower);
        }
        if (client) {
            const QRect area(*client + shower.pictureOffset, expected.size());
            if (ComparePicture(grab.Grab(area), {0, 0}, expected).Same()) {
                return Clock::now();
            }
        }
        // A breath between readings leaves the processors to the program being timed: on two
        // cores a reading without pause slows most the program that works most while it starts.
        std::this_thread::sleep_for(ProbePause);
    }
    throw std::runtime_error(shower.Name() + " did not show the picture" +
                             (client ? " in its window at " + std::to_string(client->x()) + ", " +
                                           std::to_string(client->y())
                                     : std::string(": it has no window")));
}

double Ms(Clock::duration span) {
    return std::chrono::duration<double, std::milli>(span).count();
}

struct Spread {
    double median;
    double fastest;
    double slowest;
};
Spread SpreadOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    const double median =
        values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    return {median, values.front(), values.back()};
}
void Print(const char* what, const std::vector<double>& viewer, const std::vector<double>& feh) {
    const Spread v = SpreadOf(viewer);
    const Spread f = SpreadOf(feh);
    std::printf("%s, in ms: viewer median %.1f (%.1f to %.1f), feh median %.1f (%.1f to %.1f)\n",
                what, v.median, v.fastest, v.slowest, f.median, f.fastest, f.slowest);
    std::printf("%s: viewer / feh = %.3f\n", what, v.median / f.median);
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        throw std::runtime_error("cannot write " + path.toStdString());
    }
}

// As an editor saves: in place, or a new file renamed over the old one.
void Save(const QString& path, const QByteArray& bytes, bool renaming) {
    if (!renaming) {
        WriteBytes(path, bytes);
        return;
    }
    const QString temporary = path + QStringLiteral(".new");
    WriteBytes(temporary, bytes);
    if (std::rename(QFile::encodeName(temporary).constData(),
                    QFile::encodeName(path).constData()) != 0) {
        throw std::runtime_error("cannot rename over " + path.toStdString());
    }
}

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("cannot read " + path.toStdString());
    }
    return file.readAll();
}

// The two maps the saves alternate between, as .qvl and as qvl2png's PNG, and their pictures.
struct Versions {
    QByteArray map[2];
    QByteArray png[2];
    QImage picture[2];
};

Versions MakeVersions(const QString& directory, ExpectedPictures& expected) {
    Versions versions;
    for (int which = 0; which < 2; ++which) {
        const FixtureMap map = FixtureMap::Patterned(60 + which, MapHeight, MapWidth);
        const QString name = QStringLiteral("version%1").arg(which);
        const QString mapPath = QDir(directory).filePath(name + ".qvl");
        versions.map[which] = QByteArray::fromStdString(map.FileBytes());
        WriteBytes(mapPath, versions.map[which]);
        RunCommand(GRAVLOK_E2E_QVL2PNG, {mapPath, "-o", directory},
                   QProcessEnvironment::systemEnvironment());
        versions.png[which] = ReadBytes(QDir(directory).filePath(name + ".png"));
        versions.picture[which] = expected.Of(map);
    }
    return versions;
}

int RunBenchmark(int starts, int saves) {
    const XSession session(ScreenSize);
    WindowFinder windows(session);
    const ScreenGrab grab(session);
    QTemporaryDir work;
    QDir(work.path()).mkdir("maps");
    QDir(work.path()).mkdir("expected");
    ExpectedPictures expected(QDir(work.path()).filePath("expected"));
    const Versions versions = MakeVersions(work.path(), expected);
    const QString mapPath = QDir(work.path()).filePath("maps/map.qvl");
    const QString pngPath = QDir(work.path()).filePath("maps/map.png");
    const QString viewer = QStringLiteral(GRAVLOK_E2E_VIEWER);
    const QStringList fehOptions{
        "--auto-reload", "--geometry",
        QStringLiteral("640x450+%1+%2").arg(FehPlace.x()).arg(FehPlace.y())};

    std::vector<double> viewerMs;
    std::vector<double> fehMs;
    for (int run = 0; run < starts; ++run) {
        WriteBytes(mapPath, versions.map[run % 2]);
        WriteBytes(pngPath, versions.png[run % 2]);
        {
            const auto start = Clock::now();
            ChildProcess process(viewer, {mapPath}, session.Environment(), work.path());
            viewerMs.push_back(
                Ms(AwaitPicture(windows, grab, Viewer, versions.picture[run % 2]) - start));
        }
        {
            const auto start = Clock::now();
            ChildProcess process(FehProgram, fehOptions + QStringList{pngPath},
                                 session.Environment());
            fehMs.push_back(
                Ms(AwaitPicture(windows, grab, Feh, versions.picture[run % 2]) - start));
        }
        std::printf("start %2d: viewer %7.1f ms, feh %7.1f ms\n", run + 1, viewerMs.back(),
                    fehMs.back());
        std::fflush(stdout);
        // The window manager has let the windows go before the next start looks for them.
        Await([&] { return !ClientOf(windows, Viewer) && !ClientOf(windows, Feh); });
    }
    Print("command line -> first picture", viewerMs, fehMs);

    // Both show the first version, behind an editor that has the focus.
    WriteBytes(mapPath, versions.map[0]);
    WriteBytes(pngPath, versions.png[0]);
    ChildProcess viewerProcess(viewer, {mapPath}, session.Environment(), work.path());
    AwaitPicture(windows, grab, Viewer, versions.picture[0]);
    ChildProcess fehProcess(FehProgram, fehOptions + QStringList{pngPath}, session.Environment());
    AwaitPicture(windows, grab, Feh, versions.picture[0]);
    ChildProcess editor(GRAVLOK_E2E_XLOGO, {"-geometry", "100x100+1550+1050"},
                        session.Environment());
    if (!Await([&] { return windows.ClientOrigin("xlogo").has_value(); })) {
        throw std::runtime_error("xlogo did not appear");
    }
    RunCommand(GRAVLOK_E2E_XDOTOOL,
               {"search", "--sync", "--name", "^xlogo$", "windowactivate", "--sync"},
               session.Environment());
    viewerMs.clear();
    fehMs.clear();
    for (int save = 1; save <= saves; ++save) {
        const int which = save % 2;
        const bool renaming = save % 4 >= 2;
        const auto viewerStart = Clock::now();
        Save(mapPath, versions.map[which], renaming);
        viewerMs.push_back(
            Ms(AwaitPicture(windows, grab, Viewer, versions.picture[which]) - viewerStart));
        // feh's image library keeps a picture by its file's time in whole seconds: a save within
        // the same second as the one before shows the picture before. Each save in a second of
        // its own, then.
        const auto wall = std::chrono::system_clock::now();
        std::this_thread::sleep_until(std::chrono::ceil<std::chrono::seconds>(wall) +
                                      std::chrono::milliseconds(20));
        const auto fehStart = Clock::now();
        Save(pngPath, versions.png[which], renaming);
        fehMs.push_back(Ms(AwaitPicture(windows, grab, Feh, versions.picture[which]) - fehStart));
        std::printf("save %2d (%s): viewer %7.1f ms, feh %7.1f ms\n", save,
                    renaming ? "renamed over" : "in place", viewerMs.back(), fehMs.back());
        std::fflush(stdout);
    }
    Print("save -> picture, behind the editor", viewerMs, fehMs);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "How soon the viewer shows a map from its start and after a save, beside feh showing "
        "the same map as a PNG, on a private X server.");
    parser.addHelpOption();
    const QCommandLineOption startsOption("starts", "Start each program <N> times.", "N", "10");
    const QCommandLineOption savesOption("saves", "Save <N> times for each program.", "N", "20");
    parser.addOptions({startsOption, savesOption});
    parser.process(application);
    const auto starts = CountOption(parser, startsOption);
    const auto saves = CountOption(parser, savesOption);
    if (!starts || !saves) {
        std::fprintf(stderr, "%s", qPrintable(parser.helpText()));
        return 2;
    }
    if (!QFile::exists(FehProgram)) {
        std::fprintf(stderr, "viewer_follow_bench: needs feh (Debian: feh)\n");
        return 1;
    }
    try {
        return RunBenchmark(*starts, *saves);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "viewer_follow_bench: %s\n", error.what());
        return 1;
    }
}
