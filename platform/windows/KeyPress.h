#pragma once

#include <Qt>

class QKeyEvent;

namespace gravlok {

// A key that went down, as a key handler is given it: Qt's key and the modifiers held. A handler
// that takes the key for itself sets Handled, and the key goes no further.
struct KeyPress {
    Qt::Key Key = Qt::Key_unknown;
    Qt::KeyboardModifiers Shift;
    bool Handled = false;
};

// The key and the modifiers of a Qt key event, not yet handled.
KeyPress KeyPressOf(const QKeyEvent& event);

// Whether the window keeps this key for moving the focus (Tab and Shift+Tab without Ctrl or
// Alt), so that it never reaches the window's key handler.
bool IsFocusKey(const QKeyEvent& event);

}  // namespace gravlok
