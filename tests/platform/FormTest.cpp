/*
 * Drives Form and DXForm through real Qt windows and events. It checks how key presses reach the
 * OnKeyDown signal, how border styles and icons become window flags and size limits, how frames
 * are kept on the screen, and how DXForm brings back its place after full screen. KeyForm is the
 * one helper: it connects to OnKeyDown and shows itself so it can take key events. It also clears
 * its last press before each send, so a press that never arrives reads as empty. Placement left to
 * the window system is awaited with QTest::qWaitFor.
 */
#include "Form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTest>
#include <optional>

#include "DXForm.h"

namespace gravlok {
namespace {

// A shown window that records what its key handler receives.
class KeyForm : public Form {
  public:
    KeyForm() {
        // Copies each press into received, so Press and PressAlone can return it once sending is
        // done.
        connect(this, &Form::OnKeyDown, this, [this](KeyPress& key) { received = key; });
        show();
    }
    // The handler's view of the key itself; QtTest presses the modifiers before it.
    std::optional<KeyPress> Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        // Reset first, so a key the Form keeps for itself gives an empty result instead of the
        // previous case's press.
        received.reset();
        QTest::keyClick(this, key, modifiers);
        return received;
    }
    // Only the key's own event, without the modifiers' presses before it.
    std::optional<KeyPress> PressAlone(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        received.reset();
        // A single KeyPress with the modifiers already in its state, the way a window system
        // reports Shift+Tab as Backtab with Shift held.
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(this, &press);
        return received;
    }
    std::optional<KeyPress> received;
};

TEST(FormKeys, ArriveAsQtKeysWithTheModifiersHeld) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {
        {Qt::Key_Escape, {}},
        {Qt::Key_Enter, Qt::KeypadModifier},
        {Qt::Key_Return, Qt::AltModifier | Qt::ControlModifier},
        {Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier},
        {Qt::Key_Egrave, {}},
        {Qt::Key_Tab, Qt::ControlModifier},
    };
    KeyForm form;
    for (const Case& item : cases) {
        const std::optional<KeyPress> received = form.Press(item.key, item.modifiers);
        // std::hex prints the Qt::Key code of the failing case.
        ASSERT_TRUE(received.has_value()) << std::hex << item.key;
        EXPECT_EQ(received->Key, item.key) << std::hex << item.key;
        // Shift holds the whole modifier set, keypad included: Ctrl+Shift+C must give exactly
        // ControlModifier | ShiftModifier.
        EXPECT_EQ(received->Shift, item.modifiers) << std::hex << item.key;
        // Handled starts false, left for the handler to set.
        EXPECT_FALSE(received->Handled) << std::hex << item.key;
    }
    // A modifier going down counts as held, as the window system reports it.
    EXPECT_EQ(form.Press(Qt::Key_Shift)->Shift, Qt::ShiftModifier);
}

TEST(FormKeys, TabAndShiftTabAreKeptForTheFocus) {
    KeyForm form;
    // Plain Tab and Shift+Backtab are expected to stay with focus handling and never reach
    // OnKeyDown; with Alt or Ctrl held, the same keys do reach it.
    EXPECT_FALSE(form.PressAlone(Qt::Key_Tab, {}).has_value());
    EXPECT_FALSE(form.PressAlone(Qt::Key_Backtab, Qt::ShiftModifier).has_value());
    EXPECT_TRUE(form.PressAlone(Qt::Key_Tab, Qt::AltModifier).has_value());
    EXPECT_TRUE(
        form.PressAlone(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier).has_value());
}

TEST(FormBorder, SingleIsFixedAndChangingItKeepsPlaceSizeAndVisibility) {
    Form form;
    form.SetBorderStyle(BorderStyle::bsSingle);
    form.SetClientSize(320, 200);
    form.SetPosition(40, 30);
    form.show();
    // A single border pins both limits to the client size, so the user cannot resize it.
    EXPECT_EQ(form.minimumSize(), QSize(320, 200));
    EXPECT_EQ(form.maximumSize(), QSize(320, 200));

    // Qt hides a window whose flags change, so each style change is checked to leave it visible;
    // bsNone also lifts the fixed size up to the virtual desktop.
    form.SetBorderStyle(BorderStyle::bsNone);
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.maximumSize(), form.screen()->virtualSize());

    form.SetBorderStyle(BorderStyle::bsSizeable);
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(form.isVisible());
    // After two style changes the window is still at (40, 30) with its 320 × 200 size.
    EXPECT_EQ(form.pos(), QPoint(40, 30));
    EXPECT_EQ(form.size(), QSize(320, 200));
}

TEST(FormBorder, AResizableWindowGrowsNoLargerThanTheDesktop) {
    Form form;
    form.SetBorderStyle(BorderStyle::bsSizeable);
    form.show();
    const QSize desktop = form.screen()->virtualSize();
    // 32767 is beyond any screen: the size is expected to stop at the virtual desktop, while half
    // the desktop is kept exactly.
    form.resize(32767, 32767);
    EXPECT_EQ(form.size(), desktop);
    form.resize(desktop.width() / 2, desktop.height() / 2);
    EXPECT_EQ(form.size(), QSize(desktop.width() / 2, desktop.height() / 2));
}

TEST(FormBorder, IconsGiveTheTitleBarButtons) {
    Form form;
    form.SetBorderStyle(BorderStyle::bsSingle);
    // biSystemMenu gives the close button and biMinimize the minimize one; without biMaximize
    // there is no maximize button.
    form.SetBorderIcons(BorderIcon::biSystemMenu | BorderIcon::biMinimize);
    const Qt::WindowFlags flags = form.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
}

TEST(FormPlacement, AFrameOffTheScreenMovesOnlyAsFarAsNeeded) {
    // A screen right of another one, below a 30-pixel panel.
    const QRect area{1920, 30, 1024, 738};
    // The area spans x 1920 to 2943 and y 30 to 767, so a 400 × 300 frame fits with its left at
    // most 2944 − 400 = 2544 and its top at most 768 − 300 = 468; each case moves only the
    // coordinate that is out.
    const struct {
        const char* name;
        QRect frame;
        QPoint placed;
    } cases[] = {
        {"on the screen", {2000, 100, 400, 300}, {2000, 100}},
        {"touching the corner", {2544, 468, 400, 300}, {2544, 468}},
        {"over the right edge", {2800, 100, 400, 300}, {2544, 100}},
        {"below the bottom", {2000, 700, 400, 300}, {2000, 468}},
        {"off the left and the top", {0, 0, 400, 300}, {1920, 30}},
        {"far off both ways", {9000, 9000, 400, 300}, {2544, 468}},
        {"wider and taller than the screen", {2500, 300, 1200, 800}, {1920, 30}},
        {"taller only", {2800, 300, 400, 800}, {2544, 30}},
    };
    // A frame larger than the area in one direction goes to the area's left or top in that
    // direction: "taller only" gets x 2544 but y 30.
    for (const auto& item : cases) {
        EXPECT_EQ(Form::PositionOnScreen(item.frame, area), item.placed) << item.name;
    }
}

TEST(FormPlacement, AWindowWhoseFixedPositionIsOffTheScreenIsShownOnIt) {
    Form form;
    form.SetBorderStyle(BorderStyle::bsSingle);
    form.SetClientSize(300, 200);
    const QRect area = form.screen()->availableGeometry();
    // 100 pixels right of the available area and reaching below its bottom, so the frame misses
    // the screen on two sides.
    form.SetPosition(area.right() + 100, area.bottom() - 50);
    form.show();
    // Once the window system has put the frame around it, the frame is on the screen whole.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        // Moved left and up just far enough, the frame's bottom-right corner lands on the area's.
        return form.frameGeometry().bottomRight() == area.bottomRight();
    })) << form.frameGeometry().right()
        << "," << form.frameGeometry().bottom();

    Form large;
    // 10 pixels too large each way, so its frame goes to the area's top-left instead of (40, 30).
    large.SetClientSize(area.width() + 10, area.height() + 10);
    large.SetPosition(area.left() + 40, area.top() + 30);
    large.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return large.frameGeometry().topLeft() == area.topLeft(); }))
        << large.frameGeometry().left() << "," << large.frameGeometry().top();
}

TEST(DXFormPlacement, RestoresPositionAndSizeAfterFullScreen) {
    DXForm form;
    form.SetClientSize(300, 200);
    form.SetPosition(50, 60);
    form.show();
    // Restoring before any save leaves the window at (50, 60).
    form.RestoreWindowPlacement();  // nothing saved yet: stays
    EXPECT_EQ(form.pos(), QPoint(50, 60));

    // The client area's place: the window system may report the frame around it later.
    const QRect client = form.geometry();
    // Saved while not full screen; the wait below confirms the full-screen size took effect before
    // showNormal.
    form.SaveWindowPlacement();
    form.SetBorderStyle(BorderStyle::bsNone);
    form.showFullScreen();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.size() != QSize(300, 200); }));
    form.showNormal();
    // Restore comes after showNormal and before the border returns, and the check expects the
    // client geometry saved before, not the frame's.
    form.RestoreWindowPlacement();
    form.SetBorderStyle(BorderStyle::bsSizeable);
    EXPECT_EQ(form.geometry(), client);
    EXPECT_EQ(form.size(), QSize(300, 200));
    EXPECT_FALSE(form.isFullScreen());
}

}  // namespace
}  // namespace gravlok
