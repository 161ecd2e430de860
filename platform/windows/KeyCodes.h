#pragma once

#include <QFlags>
#include <cstdint>

class QKeyEvent;

namespace gravlok {

// A key as the viewer's handlers see it: the virtual-key code of the key pressed, independent of
// the modifiers held. The program tests the keys below; every other key arrives as KeyNone,
// which a handler also sets to mark a key as handled.
using KeyCode = std::uint16_t;

inline constexpr KeyCode KeyNone = 0;
inline constexpr KeyCode KeyReturn = 13;
inline constexpr KeyCode KeyEscape = 27;
inline constexpr KeyCode KeyPrior = 33;  // Page Up
inline constexpr KeyCode KeyNext = 34;   // Page Down
inline constexpr KeyCode KeyC = 67;      // the letter key, with or without Shift
inline constexpr KeyCode KeyG = 71;
inline constexpr KeyCode KeyL = 76;
inline constexpr KeyCode KeyF1 = 112;
inline constexpr KeyCode Key0 = 48;          // the digit, on the main keys or the keypad
inline constexpr KeyCode KeyOemPlus = 187;   // "+", or "=" with "+" above it, or the keypad's
inline constexpr KeyCode KeyOemMinus = 189;  // "-", on the main keys or the keypad

// The modifiers held while a key goes down.
enum class ShiftKey : unsigned { Shift = 1, Alt = 2, Ctrl = 4 };
Q_DECLARE_FLAGS(ShiftState, ShiftKey)
Q_DECLARE_OPERATORS_FOR_FLAGS(ShiftState)

// The virtual-key code of a Qt key event: one of those above, else KeyNone.
KeyCode TranslateKey(const QKeyEvent& event);

// The Shift, Alt and Ctrl modifiers of a Qt key event.
ShiftState TranslateShift(const QKeyEvent& event);

// Whether the window keeps this key for moving the focus (Tab and Shift+Tab without Ctrl or
// Alt), so that it never reaches the window's key handler.
bool IsFocusKey(const QKeyEvent& event);

}  // namespace gravlok
