/*
 * Builds the KeyPress the window's key signal hands out, and picks out the focus keys.
 */
#include "KeyPress.h"

#include <QKeyEvent>

namespace gravlok {

KeyPress KeyPressOf(const QKeyEvent& event) {
    // Handled starts false from its initializer.
    return {static_cast<Qt::Key>(event.key()), event.modifiers()};
}

bool IsFocusKey(const QKeyEvent& event) {
    const bool tab = event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab;
    return tab && !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

}  // namespace gravlok
