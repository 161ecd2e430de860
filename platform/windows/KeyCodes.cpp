/*
 * Turns a Qt key event into what the viewer's handlers test: one key code, taken from the key
 * alone so that Shift+C still gives KeyC, and a modifier set that keeps only Shift, Alt and Ctrl.
 * It also picks out the Tab keys the window keeps for moving the focus.
 */
#include "KeyCodes.h"

#include <QKeyEvent>

namespace gravlok {

KeyCode TranslateKey(const QKeyEvent& event) {
    // Return and the keypad's Enter both give KeyReturn, and Plus and Equal both give KeyOemPlus,
    // so a key reads the same whether Qt reports it as "+" or as "=".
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
        case Qt::Key_G:
            return KeyG;
        case Qt::Key_L:
            return KeyL;
        case Qt::Key_F1:
            return KeyF1;
        case Qt::Key_0:
            return Key0;
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            return KeyOemPlus;
        case Qt::Key_Minus:
            return KeyOemMinus;
        // Every unlisted key, the digits 1 to 9 among them, ends here.
        default:
            return KeyNone;
    }
}

ShiftState TranslateShift(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    ShiftState shift;
    // Each flag is set from its own test, so Meta and the keypad flag are dropped; Ctrl+Shift
    // gives Shift | Ctrl.
    shift.setFlag(ShiftKey::Shift, modifiers.testFlag(Qt::ShiftModifier));
    shift.setFlag(ShiftKey::Alt, modifiers.testFlag(Qt::AltModifier));
    shift.setFlag(ShiftKey::Ctrl, modifiers.testFlag(Qt::ControlModifier));
    return shift;
}

bool IsFocusKey(const QKeyEvent& event) {
    const bool tab = event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab;
    // Qt reports Shift+Tab as Backtab, so Shift is allowed here, while Ctrl or Alt with either key
    // lets it through to the handler.
    return tab && !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

}  // namespace gravlok
