#include "KeyCodes.h"

#include <QKeyEvent>

namespace gravlok {

KeyCode TranslateKey(const QKeyEvent& event) {
    switch (event.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return KeyReturn;
        case Qt::Key_Escape:
            return KeyEscape;
        case Qt::Key_PageUp:
            return KeyPrior;
        case Qt::Key_PageDown:
            return KeyNext;
        case Qt::Key_C:
            return KeyC;
        default:
            return KeyNone;
    }
}

ShiftState TranslateShift(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    ShiftState shift;
    shift.setFlag(ShiftKey::Shift, modifiers.testFlag(Qt::ShiftModifier));
    shift.setFlag(ShiftKey::Alt, modifiers.testFlag(Qt::AltModifier));
    shift.setFlag(ShiftKey::Ctrl, modifiers.testFlag(Qt::ControlModifier));
    return shift;
}

bool IsFocusKey(const QKeyEvent& event) {
    const bool tab = event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab;
    return tab && !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

}  // namespace gravlok
