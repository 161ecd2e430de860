#pragma once

#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <memory>

#include "ChildProcess.h"

namespace gravlok::e2e {

// A private X display (Xvfb on the first free display number) with a window manager
// (openbox) running on it. Both are stopped when the session ends.
class XSession {
  public:
    // Throws std::runtime_error when the server or the window manager does not come up.
    explicit XSession(QSize screenSize);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    QSize ScreenSize() const { return screenSize_; }
    // What a program needs to run as a client of this display (and of nothing else).
    const QProcessEnvironment& Environment() const { return environment_; }
    // A scratch directory that lives as long as the session.
    QString ScratchPath(const QString& name) const { return scratch_.filePath(name); }
    qint64 ServerPid() const { return server_->Pid(); }
    // Starts a session bus of the display's own (dbus-daemon) and names it to the programs
    // started from then on, which find one another through it; until then they have none.
    // Throws std::runtime_error when the bus does not come up.
    void StartSessionBus();
    // Whether the window manager still runs, and what it wrote: for a failure message.
    bool WindowManagerRunning() const { return windowManager_->Running(); }
    QString WindowManagerLog() const;

  private:
    void AwaitWindowManager();

    QSize screenSize_;
    QTemporaryDir scratch_;
    QProcessEnvironment environment_;
    std::unique_ptr<ChildProcess> server_;
    std::unique_ptr<ChildProcess> windowManager_;
    std::unique_ptr<ChildProcess> sessionBus_;
};

}  // namespace gravlok::e2e
