#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "ChildProcess.h"
#include "Desktop.h"
#include "XSession.h"

namespace gravlok::e2e {

// The captions and the layout a user of the program sees.
inline const QString BrowserCaption = "Zizoziva FullScreen Map Browser";
inline const QString ViewerTitle = "Gravlok FullScreen Map Viewer";
inline const QString PausedSuffix = " [ Paused ]";
inline const QString InitialViewerCaption = "Form1";
// The captions as patterns for finding the windows (the viewer's with or without the pause).
inline const QString BrowserPattern = "^Zizoziva FullScreen Map Browser$";
inline const QString ViewerPattern = R"(^(Form1|Gravlok FullScreen Map Viewer( \[ Paused \])?)$)";
inline const QSize BrowserClientSize{312, 272};
inline const QRect FileListArea{160, 8, 145, 257};  // in the browser's client area
inline const QSize ViewerClientSize{640, 480};
inline constexpr int ToolbarHeight = 30;  // the picture starts below it
inline const QSize PictureSize{640, 450};
inline const QPoint BrowserButtonCentre{47, 15};  // in the viewer's client area
inline const QPoint NextButtonCentre{243, 15};    // "ToolButton6", in the viewer's client area

// The program the tests drive: the one built beside them, or the one the environment variable
// GRAVLOK_VIEWER names (an installed package's).
QString ViewerProgram();

// The viewer program as a user runs it: started in a directory of maps, looked at on the
// screen and driven with the keyboard and the mouse. Queries that find nothing throw
// std::runtime_error with what was seen instead, which fails the test that asked.
class ViewerDriver {
  public:
    // Starts the program in the directory, with the command-line arguments: the one built with
    // the tests, or another build of it.
    ViewerDriver(const XSession& session, const QString& mapDirectory,
                 const QStringList& arguments = {}, const QString& program = ViewerProgram());

    const Desktop& Screen() const { return desktop_; }
    ChildProcess& Process() { return *process_; }
    // What the program wrote to its standard output and error so far.
    QString Log() const;

    WindowId AwaitBrowser() const;
    WindowId AwaitViewer() const;
    // Waits until the window has the keyboard focus.
    void AwaitActive(WindowId window) const;
    bool AwaitGone(WindowId window) const;

    // Selects the entry at the position in the browser's file list with the keyboard and
    // double-clicks it, as a user picks a map. The list must hold two entries at least.
    void DoubleClickMapInBrowser(int position) const;
    // How many entries the browser's file list shows.
    int CountBrowserEntries() const;

    // Whether the viewer's picture area shows the expected picture with the overlay over it;
    // *why tells what differs when it does not.
    bool ShowsPicture(WindowId viewer, const QImage& expected, QString* why) const;
    // Waits until it does; false (with *why) when the time ran out.
    bool AwaitPicture(WindowId viewer, const QImage& expected, QString* why) const;
    // The viewer's picture area as it is on the screen now.
    QImage PictureOnScreen(WindowId viewer) const;

  private:
    // A highlighted row of the browser's file list, in the list's coordinates.
    struct Band {
        int top = 0;
        int height = 0;
        int Bottom() const { return top + height; }
    };
    // Where the file list's first row ends and how tall a row is.
    struct ListRows {
        int firstBottom = 0;
        int height = 0;
    };
    std::optional<Band> HighlightedEntry(WindowId browser) const;
    Band AwaitHighlight(WindowId browser, std::function<bool(const Band&)> wanted) const;
    // Focuses the list and measures its rows with Home and Down, leaving the second selected.
    ListRows MeasureList(WindowId browser) const;
    QRect FileListOnScreen(WindowId browser) const;
    // What is going on, for a failure message: the program's state, the windows, its output.
    QString Situation() const;

    const XSession& session_;
    Desktop desktop_;
    QString logPath_;
    std::unique_ptr<ChildProcess> process_;
};

}  // namespace gravlok::e2e
