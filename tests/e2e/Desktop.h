#pragma once

#include <QImage>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>
#include <vector>

#include "XSession.h"

namespace gravlok::e2e {

using WindowId = unsigned long;

// What a user sees and does on the session's screen, through the X tools a user could run.
// Every call throws std::runtime_error when the tool itself fails.
class Desktop {
  public:
    explicit Desktop(const XSession& session) : session_(session) {}

    // Mapped windows whose caption matches the extended regular expression, optionally only
    // those of one process.
    std::vector<WindowId> VisibleWindows(const QString& captionPattern,
                                         std::optional<qint64> pid = std::nullopt) const;
    QString Caption(WindowId window) const;
    std::optional<WindowId> ActiveWindow() const;
    // The window's drawing area (without the window manager's frame), in screen coordinates;
    // an empty rectangle once the window is gone.
    QRect ClientRect(WindowId window) const;
    // How far the window manager's frame reaches beyond the client area on each side.
    QMargins FrameExtents(WindowId window) const;

    // Presses and releases each key of the space-separated list, e.g. "alt+Return Next", with
    // xdotool's own pause between them or `apartMs` milliseconds.
    void PressKeys(const QString& keys, std::optional<int> apartMs = std::nullopt) const;
    void Click(QPoint screenPoint) const;
    // Moves the pointer there, as a hand on the mouse does.
    void MoveMouse(QPoint screenPoint) const;
    void DoubleClick(QPoint screenPoint) const;
    // Presses the left button at `from`, moves the pointer to `to` in steps and lingers there
    // with small moves, so the program under it can answer a drag, then releases the button.
    void Drag(QPoint from, QPoint to) const;
    // Asks the window manager to give the window the keyboard focus.
    void Activate(WindowId window) const;
    // Asks for the window's client area to take the size, as the window manager's resize does.
    void Resize(WindowId window, QSize size) const;

    QImage Screenshot() const;

    // The process's tooltip windows on the screen.
    std::vector<WindowId> ToolTipWindows(qint64 pid) const;
    // What the clipboard's owner hands out as the target (e.g. "image/png", "STRING"); nothing
    // while no program owns the clipboard or the owner offers no such target.
    std::optional<QByteArray> Clipboard(const QString& target) const;

  private:
    QByteArray Run(const QString& program, const QStringList& arguments,
                   int* exitCode = nullptr) const;

    const XSession& session_;
};

}  // namespace gravlok::e2e
