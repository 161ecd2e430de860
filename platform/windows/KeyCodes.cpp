#include "KeyCodes.h"

#include <QKeyEvent>
#include <utility>

namespace gravlok {

namespace {

// Keys whose Qt code differs from the virtual-key code. Punctuation is given for both the plain
// and the shifted character of a US layout, since Qt reports the character produced.
constexpr std::pair<int, KeyCode> KeyTable[] = {
    {Qt::Key_Backspace, KeyBack},
    {Qt::Key_Tab, KeyTab},
    {Qt::Key_Backtab, KeyTab},
    {Qt::Key_Return, KeyReturn},
    {Qt::Key_Enter, KeyReturn},
    {Qt::Key_Shift, KeyShift},
    {Qt::Key_Control, KeyControl},
    {Qt::Key_Alt, KeyMenu},
    {Qt::Key_AltGr, KeyMenu},
    {Qt::Key_Pause, KeyPause},
    {Qt::Key_CapsLock, KeyCapital},
    {Qt::Key_Escape, KeyEscape},
    {Qt::Key_Space, KeySpace},
    {Qt::Key_PageUp, KeyPrior},
    {Qt::Key_PageDown, KeyNext},
    {Qt::Key_End, KeyEnd},
    {Qt::Key_Home, KeyHome},
    {Qt::Key_Left, KeyLeft},
    {Qt::Key_Up, KeyUp},
    {Qt::Key_Right, KeyRight},
    {Qt::Key_Down, KeyDown},
    {Qt::Key_Print, KeySnapshot},
    {Qt::Key_Insert, KeyInsert},
    {Qt::Key_Delete, KeyDelete},
    {Qt::Key_Meta, KeyLeftWindows},
    {Qt::Key_Super_L, KeyLeftWindows},
    {Qt::Key_Super_R, KeyLeftWindows + 1},
    {Qt::Key_Menu, KeyApps},
    {Qt::Key_NumLock, KeyNumLock},
    {Qt::Key_ScrollLock, KeyScroll},
    {Qt::Key_Exclam, Key0 + 1},
    {Qt::Key_At, Key0 + 2},
    {Qt::Key_NumberSign, Key0 + 3},
    {Qt::Key_Dollar, Key0 + 4},
    {Qt::Key_Percent, Key0 + 5},
    {Qt::Key_AsciiCircum, Key0 + 6},
    {Qt::Key_Ampersand, Key0 + 7},
    {Qt::Key_Asterisk, Key0 + 8},
    {Qt::Key_ParenLeft, Key0 + 9},
    {Qt::Key_ParenRight, Key0},
    {Qt::Key_Semicolon, 186},
    {Qt::Key_Colon, 186},
    {Qt::Key_Equal, 187},
    {Qt::Key_Plus, 187},
    {Qt::Key_Comma, 188},
    {Qt::Key_Less, 188},
    {Qt::Key_Minus, 189},
    {Qt::Key_Underscore, 189},
    {Qt::Key_Period, 190},
    {Qt::Key_Greater, 190},
    {Qt::Key_Slash, 191},
    {Qt::Key_Question, 191},
    {Qt::Key_QuoteLeft, 192},
    {Qt::Key_AsciiTilde, 192},
    {Qt::Key_BracketLeft, 219},
    {Qt::Key_BraceLeft, 219},
    {Qt::Key_Backslash, 220},
    {Qt::Key_Bar, 220},
    {Qt::Key_BracketRight, 221},
    {Qt::Key_BraceRight, 221},
    {Qt::Key_Apostrophe, 222},
    {Qt::Key_QuoteDbl, 222},
    {Qt::Key_Clear, 12},
    {Qt::Key_Select, 41},
    {Qt::Key_Printer, 42},
    {Qt::Key_Execute, 43},
    {Qt::Key_Help, 47},
    {Qt::Key_Sleep, 95},
    {Qt::Key_Cancel, 3},
    {Qt::Key_Play, 250},
};

constexpr int FunctionKeyCount = 24;

// Keypad keys carry the keypad modifier; with Num Lock on they give digits and operators.
KeyCode TranslateKeypad(int key) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        return static_cast<KeyCode>(KeyNumpad0 + (key - Qt::Key_0));
    }
    switch (key) {
        case Qt::Key_Asterisk:
            return KeyMultiply;
        case Qt::Key_Plus:
            return KeyAdd;
        case Qt::Key_Minus:
            return KeySubtract;
        case Qt::Key_Period:
        case Qt::Key_Comma:
            return KeyDecimal;
        case Qt::Key_Slash:
            return KeyDivide;
        default:
            return KeyNone;
    }
}

}  // namespace

KeyCode TranslateKey(const QKeyEvent& event) {
    const int key = event.key();
    if (event.modifiers().testFlag(Qt::KeypadModifier)) {
        if (const KeyCode keypad = TranslateKeypad(key); keypad != KeyNone) {
            return keypad;
        }
    }
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
        return static_cast<KeyCode>(key);  // Qt uses the ASCII codes, as virtual keys do
    }
    if (key >= Qt::Key_F1 && key < Qt::Key_F1 + FunctionKeyCount) {
        return static_cast<KeyCode>(KeyF1 + (key - Qt::Key_F1));
    }
    for (const auto& [qtKey, code] : KeyTable) {
        if (qtKey == key) {
            return code;
        }
    }
    return KeyNone;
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
