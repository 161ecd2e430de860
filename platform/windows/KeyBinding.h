#pragma once

#include <Qt>
#include <functional>

#include "KeyPress.h"

namespace gravlok {

// The modifiers a key binding asks for: those that must be held and those that must not. Any
// other modifier may be held or not.
struct ModifierRule {
    Qt::KeyboardModifiers Held{};
    Qt::KeyboardModifiers NotHeld{};

    bool Matches(Qt::KeyboardModifiers shift) const {
        return (shift & Held) == Held && !(shift & NotHeld);
    }
};

// Whatever modifiers are held.
inline constexpr ModifierRule AnyModifiers{};

// One row of a window's table of keys: the key, the modifiers it asks for, and the member of
// the window it runs.
template <class Window>
struct KeyBinding {
    Qt::Key Key;
    ModifierRule Modifiers;
    std::function<void(Window&)> Action;

    bool Matches(const KeyPress& key) const {
        return key.Key == Key && Modifiers.Matches(key.Shift);
    }
};

}  // namespace gravlok
