#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include "KeyPress.h"

namespace gravlok {

// How a window's frame looks and whether the user can resize it.
enum class BorderStyle { bsNone, bsSingle, bsSizeable };

// The buttons a window's title bar offers besides its caption.
enum class BorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };
Q_DECLARE_FLAGS(BorderIcons, BorderIcon)
Q_DECLARE_OPERATORS_FOR_FLAGS(BorderIcons)

// What happens to a window once its close handler has run.
enum class CloseAction { caNone, caHide };

// A top-level window with the settings the program's windows are defined by. Its position is
// that of the outer frame, its size that of the client area. Closing the application's main
// window ends the program, closing any other one hides it.
class Form : public QWidget {
    Q_OBJECT

  public:
    explicit Form(QWidget* parent = nullptr);

    void SetClientSize(int width, int height);

    // Places the frame's top-left corner. A place that would leave the window off its screen is
    // mended when the window is shown, as PositionOnScreen says.
    void SetPosition(int left, int top);

    // Where a frame goes to lie on `area`: moved only as far as needed to show it whole, or its
    // top-left part when it is larger than the area.
    static QPoint PositionOnScreen(const QRect& frame, const QRect& area);

    BorderStyle GetBorderStyle() const { return borderStyle_; }
    // Keeps the window's place, size and visibility.
    void SetBorderStyle(BorderStyle style);
    BorderIcons GetBorderIcons() const { return borderIcons_; }
    void SetBorderIcons(BorderIcons icons);

    QColor Color() const;
    void SetColor(const QColor& color);

    void setVisible(bool visible) override;

  signals:
    // Every key that goes down while the window is active, except the focus keys (Tab and
    // Shift+Tab). A key no handler marks as handled goes on as Qt passes on a key ignored.
    void OnKeyDown(gravlok::KeyPress& key);
    // The window is about to close; a handler may change what closing does.
    void OnClose(gravlok::CloseAction& action);

  protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void ApplyWindowFlags();
    void ApplySizeLimits();
    void KeepOnScreen();
    // Keeps the place on the screen once more when the window system has framed the window.
    void FollowPlacement();

    // How far the place SetPosition gave has been kept on the screen: not yet shown, shown but
    // not yet framed by the window manager, or settled (also once anything else moved it).
    enum class Placement { Done, Pending, AwaitingFrame };
    Placement placement_ = Placement::Done;
    // The frame as it was last kept on the screen.
    QRect placedFrame_;

    BorderStyle borderStyle_ = BorderStyle::bsSizeable;
    BorderIcons borderIcons_ =
        BorderIcon::biSystemMenu | BorderIcon::biMinimize | BorderIcon::biMaximize;
};

}  // namespace gravlok
