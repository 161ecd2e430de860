/*
 * Drives the viewer program through the screen, as a user would. The constructor starts the
 * program with a log file of its own. The queries then poll the Desktop with Await until windows,
 * focus, list highlights or pictures appear. A query that times out throws std::runtime_error
 * carrying Situation(): the process state, the visible windows, the xwininfo tree, the window
 * manager's log, the program's output and, when gdb exists, every thread's backtrace. Browser
 * navigation reads the highlighted row from screenshots: MeasureList finds the row height with
 * Home and Down, and DoubleClickMapInBrowser and CountBrowserEntries work out row positions from
 * it.
 */
#include "ViewerDriver.h"

#include <QFile>
#include <QStandardPaths>

#include <functional>

#include <stdexcept>

#include "Await.h"
#include "PictureCheck.h"

namespace gravlok::e2e {

namespace {

// Rows of the file list's frame, and columns kept clear of it, when looking for the highlight.
constexpr int ListInset = 4;

std::runtime_error Failure(const QString& what) {
    return std::runtime_error(what.toStdString());
}

// A log of its own for each program started in the session, since several may run at once.
QString LogPathIn(const XSession& session) {
    // The counter is shared by every driver in the test process, so the first log is viewer-1.log,
    // the next viewer-2.log, and a restarted program never writes into an earlier log.
    static int started = 0;
    return session.ScratchPath(QString("viewer-%1.log").arg(++started));
}

}  // namespace

QString ViewerProgram() {
    // An empty or unset variable falls back to the path fixed at build time.
    const QString named = qEnvironmentVariable("GRAVLOK_VIEWER");
    return named.isEmpty() ? QStringLiteral(GRAVLOK_E2E_VIEWER) : named;
}

ViewerDriver::ViewerDriver(const XSession& session, const QString& mapDirectory,
                           const QStringList& arguments, const QString& program)
    : session_(session), desktop_(session), logPath_(LogPathIn(session)) {
    // logPath_ is already set by the initialiser list here, so the child's output goes to that
    // file from its first write.
    process_ = std::make_unique<ChildProcess>(program, arguments, session.Environment(),
                                              mapDirectory, logPath_);
}

QString ViewerDriver::Log() const {
    QFile log(logPath_);
    // When the file cannot be opened, the result is an empty string rather than an error.
    return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString{};
}

QString ViewerDriver::Situation() const {
    QString text = process_->Running()
                       ? "the program runs"
                       : QString("the program ended with code %1").arg(process_->ExitCode());
    text += "; windows on the screen:";
    // The pattern "." matches any caption, and no pid is given, so every visible window on the
    // display is listed.
    for (WindowId window : desktop_.VisibleWindows(".")) {
        text += QString(" %1 \"%2\"").arg(window).arg(desktop_.Caption(window));
    }
    // Whether the program made its windows and the window manager took them, and why not.
    int exitCode = 0;
    // The exit code is not checked: whatever xwininfo printed goes into the message.
    text += "\nthe window tree:\n" +
            QString::fromLocal8Bit(RunCommand(GRAVLOK_E2E_XWININFO, {"-root", "-tree"},
                                              session_.Environment(), &exitCode));
    text += session_.WindowManagerRunning() ? "the window manager runs"
                                            : "the window manager has ended";
    text += "; it wrote:\n" + session_.WindowManagerLog();
    return text + "; the program wrote:\n" + Log() + WhereTheProgramIs();
}

QString ViewerDriver::WhereTheProgramIs() const {
    // Only a running process can be attached to, so an ended program adds nothing.
    if (!process_->Running()) {
        return {};
    }
    const QString debugger = QStandardPaths::findExecutable(QStringLiteral("gdb"));
    if (debugger.isEmpty()) {
        return QStringLiteral("\n(no gdb to show where the program is)");
    }
    int exitCode = 0;
    // gdb attaches to the pid in batch mode, prints every thread's backtrace and is cut off after
    // 60 seconds.
    return "\nwhere the program is:\n" +
           QString::fromLocal8Bit(RunCommand(
               debugger,
               {"-batch", "-p", QString::number(process_->Pid()), "-ex", "thread apply all bt"},
               QProcessEnvironment::systemEnvironment(), &exitCode, std::chrono::seconds(60)));
}

WindowId ViewerDriver::AwaitBrowser() const {
    std::optional<WindowId> found;
    Await(
        [&] {
            // The browser is looked for with the longer StartTimeout, because it is the first
            // window after the program starts. Of several windows matching the pattern, the last
            // one with the exact caption wins.
            for (WindowId window : desktop_.VisibleWindows(BrowserPattern, process_->Pid())) {
                if (desktop_.Caption(window) == BrowserCaption) {
                    found = window;
                }
            }
            return found.has_value();
        },
        StartTimeout);
    if (!found) {
        throw Failure("the browser window did not appear; " + Situation());
    }
    return *found;
}

WindowId ViewerDriver::AwaitViewer() const {
    std::optional<WindowId> found;
    Await([&] {
        for (WindowId window : desktop_.VisibleWindows(ViewerPattern, process_->Pid())) {
            // The error box carries the same caption; the viewer is the wide one.
            if (desktop_.ClientRect(window).width() >= PictureSize.width()) {
                found = window;
            }
        }
        return found.has_value();
    });
    if (!found) {
        throw Failure("the viewer window did not appear; " + Situation());
    }
    return *found;
}

void ViewerDriver::AwaitActive(WindowId window) const {
    // Unlike AwaitGone, this throws when the time runs out instead of returning false.
    if (!Await([&] { return desktop_.ActiveWindow() == window; })) {
        throw Failure(QString("window %1 (\"%2\") did not get the keyboard focus")
                          .arg(window)
                          .arg(desktop_.Caption(window)));
    }
}

bool ViewerDriver::AwaitGone(WindowId window) const {
    // An empty client rectangle is taken to mean that the window is no longer on the screen.
    return Await([&] { return desktop_.ClientRect(window).isEmpty(); });
}

QRect ViewerDriver::FileListOnScreen(WindowId browser) const {
    // FileListArea is given in client coordinates, so it is shifted by the browser's on-screen
    // corner.
    return FileListArea.translated(desktop_.ClientRect(browser).topLeft());
}

std::optional<ViewerDriver::Band> ViewerDriver::HighlightedEntry(WindowId browser) const {
    const QRect list = FileListOnScreen(browser);
    const QImage screen = desktop_.Screenshot();
    // A column near the right edge: short names never reach it, the highlight spans it.
    const int x = list.right() - 2 * ListInset;
    // The background colour is sampled from a row near the bottom of the list, where no entry is
    // expected.
    const QRgb background = screen.pixel(x, list.bottom() - ListInset);
    // The scan runs down from the top, and the first pixel that differs from the background starts
    // the band; the band ends at the next background pixel or at the inset. For example, a
    // highlight from list.top+20 to list.top+35 gives Band{20, 16}, whose Bottom() is 36.
    for (int y = list.top() + ListInset; y < list.bottom() - ListInset; ++y) {
        if (screen.pixel(x, y) == background) {
            continue;
        }
        int end = y;
        while (end < list.bottom() - ListInset && screen.pixel(x, end) != background) {
            ++end;
        }
        return Band{y - list.top(), end - y};
    }
    return std::nullopt;
}

ViewerDriver::Band ViewerDriver::AwaitHighlight(WindowId browser,
                                                std::function<bool(const Band&)> wanted) const {
    std::optional<Band> band;
    Await([&] {
        band = HighlightedEntry(browser);
        return band && wanted(*band);
    });
    // This check is repeated after Await because Await may have run out of time with a band that
    // is missing or unwanted.
    if (!band || !wanted(*band)) {
        throw Failure("the file list does not highlight the entry the keys chose");
    }
    return *band;
}

ViewerDriver::ListRows ViewerDriver::MeasureList(WindowId browser) const {
    const QRect list = FileListOnScreen(browser);
    // A click below the last entry gives the list the focus without choosing anything.
    desktop_.Click({list.center().x(), list.bottom() - 2 * ListInset});
    desktop_.PressKeys("Home");
    const Band first = AwaitHighlight(browser, [](const Band&) { return true; });
    desktop_.PressKeys("Down");
    // The first entry's band may be cut at the top by the list's frame: measure by the bottoms.
    const Band second =
        AwaitHighlight(browser, [&](const Band& band) { return band.Bottom() != first.Bottom(); });
    // For example, first.Bottom() of 20 and second.Bottom() of 36 give {20, 16}.
    return {first.Bottom(), second.Bottom() - first.Bottom()};
}

void ViewerDriver::DoubleClickMapInBrowser(int position) const {
    const WindowId browser = AwaitBrowser();
    const ListRows rows = MeasureList(browser);
    desktop_.PressKeys("Home");
    for (int step = 0; step < position; ++step) {
        desktop_.PressKeys("Down");
    }
    // With firstBottom 20, height 16 and position 3, the bottom is 68; the click goes to list.top
    // + 60, the middle of that row. Its x, a quarter across the list, lies over the name.
    const int bottom = rows.firstBottom + position * rows.height;
    AwaitHighlight(browser, [&](const Band& band) { return band.Bottom() == bottom; });
    const QRect list = FileListOnScreen(browser);
    desktop_.DoubleClick({list.left() + list.width() / 4, list.top() + bottom - rows.height / 2});
}

int ViewerDriver::CountBrowserEntries() const {
    const WindowId browser = AwaitBrowser();
    const ListRows rows = MeasureList(browser);
    desktop_.PressKeys("End");
    // MeasureList left the second row selected, so this waits for End to move the highlight off
    // it.
    const Band last = AwaitHighlight(
        browser, [&](const Band& band) { return band.Bottom() != rows.firstBottom + rows.height; });
    // For example, a last bottom of 84 gives (84 − 20) / 16 + 1 = 5 entries.
    return (last.Bottom() - rows.firstBottom) / rows.height + 1;
}

QImage ViewerDriver::PictureOnScreen(WindowId viewer) const {
    const QRect client = desktop_.ClientRect(viewer);
    // The picture area starts below the toolbar and is PictureSize large.
    return desktop_.Screenshot().copy(
        QRect(client.topLeft() + QPoint(0, ToolbarHeight), PictureSize));
}

bool ViewerDriver::ShowsPicture(WindowId viewer, const QImage& expected, QString* why) const {
    const QRect client = desktop_.ClientRect(viewer);
    if (client.isEmpty()) {
        *why = "the viewer window is not on the screen";
        return false;
    }
    const QImage screen = desktop_.Screenshot();
    const QPoint origin = client.topLeft() + QPoint(0, ToolbarHeight);
    const PictureDifference difference = ComparePicture(screen, origin, expected);
    if (!difference.Same()) {
        *why = QString("%1 pixels of the picture differ, the first %2")
                   .arg(difference.mismatches)
                   .arg(difference.firstMismatch);
        return false;
    }
    // A picture whose pixels match still fails unless both overlay line areas, placed at the
    // picture's origin, contain white.
    if (!HasWhite(screen, OverlayFirstLine.translated(origin)) ||
        !HasWhite(screen, OverlaySecondLine.translated(origin))) {
        *why = "the picture matches but the white overlay lines are missing";
        return false;
    }
    return true;
}

bool ViewerDriver::AwaitPicture(WindowId viewer, const QImage& expected, QString* why) const {
    // Each attempt rewrites *why, so after a timeout it holds the reason from the last attempt.
    return Await([&] { return ShowsPicture(viewer, expected, why); });
}

}  // namespace gravlok::e2e
