#include "DXForm.h"

namespace gravlok {

DXForm::DXForm(QWidget* parent) : Form(parent) {}

void DXForm::SaveWindowPlacement() {
    placement_ = Placement{pos(), size(), windowState() & ~Qt::WindowFullScreen};
}

void DXForm::RestoreWindowPlacement() {
    if (!placement_) {
        return;
    }
    setWindowState(placement_->state);
    if (!(placement_->state & Qt::WindowMaximized)) {
        move(placement_->framePosition);
        resize(placement_->clientSize);
    }
}

}  // namespace gravlok
