#pragma once

#include <QFlags>
#include <cstdint>

class QKeyEvent;

namespace gravlok {

// A key as the viewer's handlers see it: the virtual-key code of the key pressed, independent of
// the modifiers held (the letter A is 65 with or without Shift).
using KeyCode = std::uint16_t;

inline constexpr KeyCode KeyNone = 0;
inline constexpr KeyCode KeyBack = 8;
inline constexpr KeyCode KeyTab = 9;
inline constexpr KeyCode KeyReturn = 13;
inline constexpr KeyCode KeyShift = 16;
inline constexpr KeyCode KeyControl = 17;
inline constexpr KeyCode KeyMenu = 18;  // Alt
inline constexpr KeyCode KeyPause = 19;
inline constexpr KeyCode KeyCapital = 20;
inline constexpr KeyCode KeyEscape = 27;
inline constexpr KeyCode KeySpace = 32;
inline constexpr KeyCode KeyPrior = 33;  // Page Up
inline constexpr KeyCode KeyNext = 34;   // Page Down
inline constexpr KeyCode KeyEnd = 35;
inline constexpr KeyCode KeyHome = 36;
inline constexpr KeyCode KeyLeft = 37;
inline constexpr KeyCode KeyUp = 38;
inline constexpr KeyCode KeyRight = 39;
inline constexpr KeyCode KeyDown = 40;
inline constexpr KeyCode KeySnapshot = 44;
inline constexpr KeyCode KeyInsert = 45;
inline constexpr KeyCode KeyDelete = 46;
inline constexpr KeyCode Key0 = 48;
inline constexpr KeyCode KeyA = 65;
inline constexpr KeyCode KeyLeftWindows = 91;
inline constexpr KeyCode KeyApps = 93;
inline constexpr KeyCode KeyNumpad0 = 96;
inline constexpr KeyCode KeyMultiply = 106;
inline constexpr KeyCode KeyAdd = 107;
inline constexpr KeyCode KeySubtract = 109;
inline constexpr KeyCode KeyDecimal = 110;
inline constexpr KeyCode KeyDivide = 111;
inline constexpr KeyCode KeyF1 = 112;
inline constexpr KeyCode KeyNumLock = 144;
inline constexpr KeyCode KeyScroll = 145;

// The modifiers held while a key goes down.
enum class ShiftKey : unsigned { Shift = 1, Alt = 2, Ctrl = 4 };
Q_DECLARE_FLAGS(ShiftState, ShiftKey)
Q_DECLARE_OPERATORS_FOR_FLAGS(ShiftState)

// The virtual-key code of a Qt key event; KeyNone for a key that has none.
KeyCode TranslateKey(const QKeyEvent& event);

// The Shift, Alt and Ctrl modifiers of a Qt key event.
ShiftState TranslateShift(const QKeyEvent& event);

// Whether the window keeps this key for moving the focus (Tab and Shift+Tab without Ctrl or
// Alt), so that it never reaches the window's key handler.
bool IsFocusKey(const QKeyEvent& event);

}  // namespace gravlok
