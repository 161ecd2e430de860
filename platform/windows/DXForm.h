#pragma once

#include <QPoint>
#include <QSize>
#include <optional>

#include "Form.h"

namespace gravlok {

// A window that can go full screen and come back: it keeps its placement (position, size and
// state) while the display has the screen.
class DXForm : public Form {
    Q_OBJECT

  public:
    explicit DXForm(QWidget* parent = nullptr);

    // Remembers the window's current position, client size and state.
    void SaveWindowPlacement();
    // Puts the window back as it was saved; does nothing when nothing was saved.
    void RestoreWindowPlacement();
    bool HasSavedPlacement() const { return placement_.has_value(); }

  private:
    struct Placement {
        QPoint framePosition;
        QSize clientSize;
        Qt::WindowStates state;
    };
    std::optional<Placement> placement_;
};

}  // namespace gravlok
