#pragma once

#include <QDeadlineTimer>
#include <QRect>
#include <optional>

#include "Form.h"

namespace gravlok {

class DXDraw;

// A window that can go full screen and come back: it is full screen while its display has the
// screen, keeps its placement (position, size and state) meanwhile, and puts it back once the
// window manager lets go.
class DXForm : public Form {
    Q_OBJECT

  public:
    explicit DXForm(QWidget* parent = nullptr);

    // The display whose full screen is this window's: the window goes full screen when the
    // display takes the screen and back to normal when it gives it back.
    void SetDisplay(DXDraw* display);

    // Remembers the window's client area on the screen and its state. While a placement is
    // still being put back the window is on its way out of full screen: the placement kept is
    // the one it was going back to, and putting it back ends.
    void SaveWindowPlacement();
    // Puts the window back as it was saved; does nothing when nothing was saved. The window
    // manager takes the window out of full screen in its own time and sizes it as it does: for
    // PlacementSettleMs the saved placement is put back after each change it makes.
    void RestoreWindowPlacement();

    static constexpr int PlacementSettleMs = 2000;

  protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    bool Restoring() const { return placement_ && !restoring_.hasExpired(); }
    void ApplyPlacement();

    struct Placement {
        QRect client;
        Qt::WindowStates state;
    };
    std::optional<Placement> placement_;
    QDeadlineTimer restoring_{0};
};

}  // namespace gravlok
