#include "DXForm.h"

#include <QMoveEvent>
#include <QResizeEvent>

#include "DXDraw.h"

namespace gravlok {

DXForm::DXForm(QWidget* parent) : Form(parent) {}

void DXForm::SetDisplay(DXDraw* display) {
    connect(display, &DXDraw::FullScreenChanged, this, [this](bool fullScreen) {
        if (fullScreen) {
            showFullScreen();
        } else {
            showNormal();
        }
    });
}

void DXForm::SaveWindowPlacement() {
    if (Restoring()) {
        // Back to full screen before the window manager has finished: what it shows now is on
        // the way, not a placement.
        restoring_ = QDeadlineTimer(0);
        return;
    }
    placement_ = Placement{geometry(), windowState() & ~Qt::WindowFullScreen};
}

void DXForm::RestoreWindowPlacement() {
    if (!placement_) {
        return;
    }
    restoring_ = QDeadlineTimer(PlacementSettleMs);
    ApplyPlacement();
}

void DXForm::ApplyPlacement() {
    if ((windowState() & ~Qt::WindowActive) != placement_->state) {
        setWindowState(placement_->state);
    }
    if (placement_->state & Qt::WindowMaximized) {
        return;
    }
    // The client area's place, not the frame's: the frame comes and goes with full screen, and
    // the window system may learn its size only after the window is placed.
    if (geometry() != placement_->client) {
        setGeometry(placement_->client);
    }
}

void DXForm::moveEvent(QMoveEvent* event) {
    Form::moveEvent(event);
    if (event->spontaneous() && Restoring()) {
        ApplyPlacement();
    }
}

void DXForm::resizeEvent(QResizeEvent* event) {
    Form::resizeEvent(event);
    if (event->spontaneous() && Restoring()) {
        ApplyPlacement();
    }
}

}  // namespace gravlok
