/*
 * Drives the viewer Form1 and the browser Form2, as ViewerFixture builds them. Each test opens one
 * of the three maps, then presses keys, clicks or rewrites files, and checks the window state, the
 * cells read from disk, the frames presented and the error boxes recorded. Keys are posted and
 * then delivered with sendPostedEvents, which shows that a key's reread waits behind events
 * already queued. OpenCount counts opens through inotify, to prove that queued keys share one
 * read. Each expected grid traces back to the last code byte written to a.qvl.
 */
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QClipboard>
#include <QHelpEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ChangeWatch.h"
#include "DisplayModeSource.h"
#include "LegendWindow.h"
#include "OrdinaryUser.h"
#include "TileLegend.h"
#include "ViewerFixture.h"
#include "WidgetTestHelpers.h"

namespace gravlok {
namespace {

// The caption expected on the active viewer and on its error boxes. While the program is inactive,
// " [ Paused ]" is appended to it.
const QString Title = QStringLiteral("Test Title");

TEST_F(ViewerFixture, ViewerIsDefinedAsItsWindowSaysAndStartsHidden) {
    EXPECT_FALSE(Form1->isVisible());
    EXPECT_EQ(Form1->windowTitle(), QStringLiteral("Form1"));
    EXPECT_EQ(Form1->size(), QSize(640, 480));
    EXPECT_EQ(Form1->pos(), QPoint(325, 212));
    EXPECT_EQ(Form1->GetBorderStyle(), BorderStyle::bsSingle);
    EXPECT_EQ(Form1->GetBorderIcons(), BorderIcon::biSystemMenu | BorderIcon::biMinimize);
    EXPECT_EQ(Form1->font().pointSize(), 8);

    Form1->show();
    EXPECT_EQ(Form1->ToolBar1->geometry(), QRect(0, 0, 640, 30));
    EXPECT_EQ(Form1->ToolBar1->font().pointSize(), 12);
    struct Item {
        QWidget* widget;
        int left;
        const char* caption;
    };
    // The toolbar from left to right: 94-wide buttons alternate with 8-wide separators, which have
    // no caption. So each left edge is the one before plus its width: 0+94=94, 94+8=102,
    // 102+94=196, 196+94=290, 290+8=298.
    const Item items[] = {
        {Form1->ToolButton1, 0, "Browser"},       {Form1->ToolButton5, 94, nullptr},
        {Form1->ToolButton2, 102, "ToolButton2"}, {Form1->ToolButton6, 196, "ToolButton6"},
        {Form1->ToolButton3, 290, nullptr},       {Form1->ToolButton4, 298, "Exit"},
    };
    for (const Item& item : items) {
        EXPECT_EQ(item.widget->x(), item.left) << item.left;
        EXPECT_EQ(item.widget->height(), 28) << item.left;
        if (auto* button = qobject_cast<QToolButton*>(item.widget)) {
            EXPECT_EQ(button->text(), QString::fromUtf8(item.caption));
            EXPECT_TRUE(button->autoRaise());
            EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextOnly);
            EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
        } else {
            EXPECT_EQ(item.widget->width(), 8);
        }
    }
    EXPECT_EQ(Form1->ToolButton1->width(), 94);
    EXPECT_EQ(Form1->ToolButton2->width(), 94);
    EXPECT_EQ(Form1->ToolButton6->width(), 94);

    // The drawing area fills what the 30-pixel toolbar leaves of 480, giving 450 rows. That is the
    // 640x450 map area that later pictures are cut to.
    EXPECT_EQ(Form1->DXDraw->geometry(), QRect(0, 30, 640, 450));
    EXPECT_TRUE(Form1->DXDraw->AutoInitialize());
    EXPECT_TRUE(Form1->DXDraw->AutoSize());
    EXPECT_FALSE(Form1->DXDraw->Options().testFlag(doFullScreen));
    // 640x480 at 24 bits is the mode named in the error box when full screen cannot set it.
    EXPECT_TRUE(Form1->DXDraw->Display() == (DisplayMode{640, 480, 24}));
    const DisplayModeFallback& fallback = Form1->DXDraw->DisplayFallback();
    EXPECT_TRUE(fallback.FixedBitCount);
    EXPECT_TRUE(fallback.FixedRatio);
    EXPECT_FALSE(fallback.FixedSize);
    // There are 62 tile pictures, so the highest tile index a tooltip names is 61.
    EXPECT_EQ(Form1->im10.Items.size(), 62u);
    EXPECT_EQ(Form1->DXTimer->Interval(), 200);
    EXPECT_TRUE(Form1->DXTimer->ActiveOnly());
    EXPECT_TRUE(Form1->DXTimer->Enabled());
}

TEST_F(ViewerFixture, TheTilesFollowTheDisplayAndATickDrawsOnlyWhenItCan) {
    // No map has been opened yet, so the tick is expected to present nothing and to leave the
    // tiles unprepared.
    Form1->DXTimerTimer(1);
    EXPECT_TRUE(Form1->DXDraw->PresentedFrame().isNull());
    EXPECT_FALSE(Form1->im10.Prepared());
    OpenMap(0);
    ASSERT_TRUE(Form1->im10.Prepared());
    EXPECT_EQ(Form1->im10.PreparedFormat(), Form1->DXDraw->SurfacePixelFormat());
    Form1->DXTimerTimer(1);
    EXPECT_FALSE(Form1->DXDraw->PresentedFrame().isNull());
    // Finalizing the surface drops the prepared tiles, so they are prepared anew for the next
    // surface's pixel format.
    Form1->DXDraw->Finalize();
    EXPECT_FALSE(Form1->im10.Prepared());
}

TEST_F(ViewerFixture, CaptionFollowsActivation) {
    App().SetActive(true);
    EXPECT_EQ(Form1->windowTitle(), Title);
    App().SetActive(false);
    EXPECT_EQ(Form1->windowTitle(), Title + QStringLiteral(" [ Paused ]"));
    App().SetActive(true);
    EXPECT_EQ(Form1->windowTitle(), Title);
}

TEST_F(ViewerFixture, AltEnterWithAnyOtherModifiersSwitchesEnterAloneDoesNot) {
    OpenMap(0);
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool switches;
    };
    // Keypad Enter arrives as Key_Enter with KeypadModifier, and it switches only with Alt, just
    // as Return does.
    const Case cases[] = {
        {Qt::Key_Return, Qt::AltModifier, true},
        {Qt::Key_Return, Qt::AltModifier | Qt::ControlModifier, true},
        {Qt::Key_Return, Qt::AltModifier | Qt::ShiftModifier, true},
        {Qt::Key_Enter, Qt::AltModifier | Qt::KeypadModifier, true},
        {Qt::Key_Return, Qt::NoModifier, false},
        {Qt::Key_Return, Qt::ControlModifier, false},
        {Qt::Key_Enter, Qt::KeypadModifier, false},
    };
    for (const Case& item : cases) {
        const bool before = Form1->DXDraw->Options().testFlag(doFullScreen);
        Press(item.key, item.modifiers);
        // The flag is compared with its state before this case, so the cases need not alternate. A
        // switching case flips it and any other case keeps it, and the surface must stay
        // initialised each time.
        EXPECT_EQ(Form1->DXDraw->Options().testFlag(doFullScreen), before != item.switches)
            << item.key << " " << item.modifiers;
        EXPECT_TRUE(Form1->DXDraw->Initialized());
    }
    EXPECT_TRUE(errors.boxes.empty());
}

TEST_F(ViewerFixture, EveryKeyButTabRereadsTheMapFromDisk) {
    OpenMap(0);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool rereads;
    } cases[] = {
        {Qt::Key_Right, {}, true},
        {Qt::Key_X, {}, true},
        {Qt::Key_Shift, Qt::ShiftModifier, true},
        {Qt::Key_Return, {}, true},
        {Qt::Key_F5, {}, true},
        {Qt::Key_Tab, {}, false},
        {Qt::Key_Backtab, Qt::ShiftModifier, false},
        {Qt::Key_Tab, Qt::ControlModifier, true},
        {Qt::Key_F1, {}, true},
        {Qt::Key_L, Qt::ControlModifier, true},
        {Qt::Key_G, Qt::ControlModifier, true},
        {Qt::Key_L, Qt::ControlModifier, true},
        {Qt::Key_G, Qt::ControlModifier, true},
        {Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, true},
        {Qt::Key_Minus, Qt::ControlModifier, true},
        {Qt::Key_0, Qt::ControlModifier, true},
    };
    // Each case writes a.qvl with the next byte, starting at '4', so a reread yields Uniform of a
    // byte no earlier case wrote. The sixteen cases run up to '4'+15.
    char code = '4';
    for (const auto& item : cases) {
        const MapCells before = Form1->MapCells;
        maps.Write("a.qvl", FullMap(code));
        // PressAlone sends only the key's own event, so Tab's "no reread" is not hidden by a Shift
        // or Ctrl press rereading on its own.
        PressAlone(item.key, item.modifiers);
        EXPECT_EQ(Form1->MapCells, item.rereads ? Uniform(code) : before) << item.key;
        ++code;
    }
}

// Counts how often each of the files is opened, as the system tells it.
class OpenCount {
  public:
    // Opens one non-blocking inotify descriptor and adds a watch per path. The map from watch
    // descriptor to file name lets each event be counted under its file.
    explicit OpenCount(const std::vector<std::string>& paths)
        : descriptor_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        for (const std::string& path : paths) {
            // With the closes between them, no two opens are one event of the system's.
            watches_[::inotify_add_watch(descriptor_, path.c_str(), IN_OPEN | IN_CLOSE)] =
                std::filesystem::path(path).filename();
        }
    }
    // Copying is deleted so that only one object ever closes the descriptor.
    ~OpenCount() { ::close(descriptor_); }
    OpenCount(const OpenCount&) = delete;
    OpenCount& operator=(const OpenCount&) = delete;

    // The opens since the count began, by file name; the system has noted each by the time the
    // open returns.
    std::map<std::string, int> Counts() {
        alignas(inotify_event) char buffer[4096];
        // With IN_NONBLOCK, read fails instead of waiting once the queue is empty, and that ends
        // the loop. Each record is an inotify_event header followed by len bytes of name, so the
        // cursor advances by both.
        for (ssize_t size = 0; (size = ::read(descriptor_, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if ((event->mask & IN_OPEN) != 0) {
                    ++counts_[watches_.at(event->wd)];
                }
                at += sizeof(inotify_event) + event->len;
            }
        }
        // counts_ keeps growing across calls, so a second call returns the total since
        // construction, not just the opens since the last call.
        return counts_;
    }

  private:
    int descriptor_;
    std::map<int, std::string> watches_;
    std::map<std::string, int> counts_;
};

// Posts the keys to the viewer, all before any is delivered, as repeats are queued while a
// read runs, then delivers them and the read they asked for, which waits behind them.
void QueueKeys(const std::vector<Qt::Key>& keys) {
    for (const Qt::Key key : keys) {
        QCoreApplication::postEvent(Form1, new QKeyEvent(QEvent::KeyPress, key, {}));
    }
    QCoreApplication::sendPostedEvents();
    // What is posted while posted events are delivered waits for the next delivery.
    QCoreApplication::sendPostedEvents();
}

TEST_F(ViewerFixture, KeysQueuedTogetherShareOneReadOfTheirMapAndStillTakeTheirSteps) {
    using Reads = std::map<std::string, int>;
    const struct {
        const char* name;
        std::vector<Qt::Key> keys;
        Reads reads;
        std::string selected;
    } cases[] = {
        {"a held key", std::vector<Qt::Key>(30, Qt::Key_Right), {{"a.qvl", 1}}, "a.qvl"},
        {"steps between the keys",
         {Qt::Key_Right, Qt::Key_Right, Qt::Key_PageDown, Qt::Key_Right, Qt::Key_PageDown,
          Qt::Key_PageUp, Qt::Key_Right},
         {{"a.qvl", 1}, {"B.qvl", 2}, {"c.qvl", 1}},
         "B.qvl"},
    };
    // In the second case, the two Rights before any step share one read of a.qvl. The steps then
    // read B, c and B again. The Rights after each step add no open, which gives a 1, B 2, c 1.
    // The final PageUp leaves B.qvl selected.
    for (const auto& item : cases) {
        OpenMap(0);
        OpenCount opens({maps / "a.qvl", maps / "B.qvl", maps / "c.qvl"});
        QueueKeys(item.keys);
        EXPECT_EQ(opens.Counts(), item.reads) << item.name;
        EXPECT_EQ(Form2->CurrentMapPath(), maps / item.selected) << item.name;
        // Only B.qvl is ever the final selection here, and it holds '2's, while a.qvl holds '1's.
        EXPECT_EQ(Form1->MapCells, Uniform(item.selected[0] == 'B' ? '2' : '1')) << item.name;
    }
    EXPECT_TRUE(errors.boxes.empty());

    // A read that fails tells it once for the keys that share it.
    std::filesystem::remove(maps / "B.qvl");
    // The last case left B.qvl selected, so all ten Rights reread the removed file. Exactly one
    // box is expected, not ten.
    QueueKeys(std::vector<Qt::Key>(10, Qt::Key_Right));
    EXPECT_EQ(errors.Texts(), std::vector<QString>{QStringLiteral("File not found.")});
}

TEST_F(ViewerFixture, AStepsReadRunsBeforeTheNextKeysStepAndItsErrorStopsTheKeysThere) {
    // B.qvl may be read by no one but root.
    std::filesystem::permissions(maps.Path(), std::filesystem::perms(0755));
    std::filesystem::permissions(maps / "B.qvl", std::filesystem::perms::none);
    const struct {
        const char* name;
        std::vector<Qt::Key> keys;
    } cases[] = {
        {"Page Down twice", {Qt::Key_PageDown, Qt::Key_PageDown}},
        {"Page Down and Esc", {Qt::Key_PageDown, Qt::Key_Escape}},
    };
    for (const auto& item : cases) {
        OpenMap(0);
        errors.boxes.clear();
        {
            const OrdinaryUser user;
            // The keys are delivered within the OrdinaryUser scope, so B.qvl's missing permissions
            // apply to the read. The scope ends before the checks.
            QueueKeys(item.keys);
        }
        EXPECT_EQ(errors.Texts(), std::vector<QString>{QStringLiteral("File access denied.")})
            << item.name;
        // The second key did nothing of its own: the viewer stays on B.qvl, over a.qvl's grid.
        EXPECT_EQ(Form2->CurrentMapPath(), maps / "B.qvl") << item.name;
        // Esc hides the viewer elsewhere, as AltEnterAndEscAlsoReread shows. The window still
        // being visible shows the failed read stopped the second key.
        EXPECT_TRUE(Form1->isVisible()) << item.name;
        EXPECT_EQ(Form1->MapCells, Uniform('1')) << item.name;
    }
}

TEST_F(ViewerFixture, AReadThatDoesNotWaitComesAfterTheOneAKeyLeftWaiting) {
    maps.Write("B.qvl", std::string(MapWidth, '2'));  // one row, read over the rest of a.qvl
    OpenMap(0);
    OpenCount opens({maps / "a.qvl", maps / "B.qvl"});
    QCoreApplication::postEvent(Form1, new QKeyEvent(QEvent::KeyPress, Qt::Key_Right, {}));
    // Only key presses are delivered, so the key's handler runs and the read it asked for is left
    // waiting. The button click that follows then reads at once.
    QCoreApplication::sendPostedEvents(Form1, QEvent::KeyPress);
    Form1->ToolButton6Click();
    EXPECT_EQ(opens.Counts(), (std::map<std::string, int>{{"a.qvl", 1}, {"B.qvl", 1}}));
    // a.qvl's '1's with B.qvl's single row laid over row 0 show that a.qvl was read first. If
    // B.qvl had been read first, a.qvl would have overwritten the whole grid with '1's.
    MapCells expected = Uniform('1');
    for (int column = 0; column < MapWidth; ++column) {
        expected.Set(0, column, TileIndexOf('2'));
    }
    EXPECT_EQ(Form1->MapCells, expected);
    // The key's read was done before the step's: none is left waiting.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(opens.Counts(), (std::map<std::string, int>{{"a.qvl", 1}, {"B.qvl", 1}}));
    EXPECT_EQ(Form1->MapCells, expected);
}

TEST_F(ViewerFixture, TheMapIsReadAgainByItselfWhenItChangesOnDisk) {
    OpenMap(0);
    const struct {
        const char* name;
        std::function<void()> save;
        char code;
    } cases[] = {
        {"written in place", [&] { maps.Write("a.qvl", FullMap('5')); }, '5'},
        {"a new file renamed over it",
         [&] { std::filesystem::rename(maps.Write("a.qvl.new", FullMap('6')), maps / "a.qvl"); },
         '6'},
        {"written in place after that", [&] { maps.Write("a.qvl", FullMap('7')); }, '7'},
        {"written while the viewer is hidden",
         [&] {
             Form1->ToolButton1Click();
             maps.Write("a.qvl", FullMap('8'));
         },
         '8'},
        {"written while the program is not active",
         [&] {
             App().SetActive(false);
             maps.Write("a.qvl", FullMap('9'));
         },
         '9'},
    };
    // The rename puts a new file under the name, so the in-place write after it checks that the
    // watch follows the new file. The hidden and inactive cases show a reload still happens.
    for (const auto& item : cases) {
        item.save();
        // qWaitFor runs the event loop, so the change watch's notice can arrive and be acted on.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Form1->MapCells == Uniform(item.code); }))
            << item.name;
    }
    EXPECT_TRUE(errors.boxes.empty());
}

TEST_F(ViewerFixture, AMapChangedOnDiskIsShownAtOnceInAFrameThatIsNoTick) {
    OpenMap(0);
    Form1->DXTimerTimer(1);
    // Paused, no tick comes; the reload shows the map all the same.
    App().SetActive(false);
    ASSERT_FALSE(Form1->DXTimer->WakeUpDue().has_value());
    const int rate = Form1->DXTimer->FrameRate();
    const QImage before = Form1->DXDraw->PresentedFrame();
    maps.Write("a.qvl", FullMap('5'));
    // Only the event loop runs here, with no tick, so the change in frame comes from the reload
    // itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Form1->DXDraw->PresentedFrame() != before; }));
    EXPECT_EQ(Form1->MapCells, Uniform('5'));
    // The same frame a tick draws now.
    const QImage shown = Form1->DXDraw->PresentedFrame();
    Form1->DXTimerTimer(1);
    // A tick now presents the very frame the reload drew. The frame rate is the one read before,
    // and no wake-up is scheduled.
    EXPECT_EQ(Form1->DXDraw->PresentedFrame(), shown);
    EXPECT_EQ(Form1->DXTimer->FrameRate(), rate);
    EXPECT_FALSE(Form1->DXTimer->WakeUpDue().has_value());
    EXPECT_EQ(Form1->windowTitle(), Title + QStringLiteral(" [ Paused ]"));
}

TEST_F(ViewerFixture, AReloadOfItsOwnThatFailsShowsNoBoxAndKeepsTheGrid) {
    OpenMap(0);
    // The spy counts the watch's Changed signals, which stand for the viewer trying to read.
    QSignalSpy changed(Form1->findChild<ChangeWatch*>(), &ChangeWatch::Changed);
    const struct {
        const char* name;
        std::function<void()> change;
        bool read;  // whether the viewer tries to read it
    } cases[] = {
        {"the map removed", [&] { std::filesystem::remove(maps / "a.qvl"); }, false},
        {"a FIFO in its place", [&] { ::mkfifo((maps / "a.qvl").c_str(), 0644); }, true},
    };
    for (const auto& item : cases) {
        const int before = changed.count();
        item.change();
        if (item.read) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return changed.count() > before; })) << item.name;
        } else {
            // The wait is three times ChangeWatch::QuietMs, and no signal in that time counts as
            // none coming for a removal.
            QTest::qWait(3 * ChangeWatch::QuietMs);
            EXPECT_EQ(changed.count(), before) << item.name;
        }
        EXPECT_TRUE(errors.boxes.empty()) << item.name;
        EXPECT_EQ(Form1->MapCells, Uniform('1')) << item.name;
    }
    // The map back under its name shows again.
    std::filesystem::remove(maps / "a.qvl");
    // The FIFO is removed first. A regular file written under the name must then be picked up like
    // any save.
    maps.Write("a.qvl", FullMap('5'));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Form1->MapCells == Uniform('5'); }));
    EXPECT_TRUE(errors.boxes.empty());
}

TEST_F(ViewerFixture, AltEnterAndEscAlsoReread) {
    OpenMap(0);
    maps.Write("a.qvl", FullMap('5'));
    Press(Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(Form1->MapCells, Uniform('5'));
    maps.Write("a.qvl", FullMap('6'));
    Press(Qt::Key_Escape);
    EXPECT_EQ(Form1->MapCells, Uniform('6'));
    // Esc rereads and also hides the viewer.
    EXPECT_FALSE(Form1->isVisible());
}

TEST_F(ViewerFixture, DoubleClickOnThePictureIsAltEnter) {
    OpenMap(0);
    maps.Write("a.qvl", FullMap('7'));
    DoubleClick(Form1->DXDraw, Qt::LeftButton, QPoint(100, 100));
    EXPECT_TRUE(Form1->DXDraw->Options().testFlag(doFullScreen));
    // The read waits for the events queued, as a key's does.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Form1->MapCells, Uniform('7'));
}

TEST_F(ViewerFixture, FullScreenAndBackRestoresPlaceAndSizeWithASizeableBorder) {
    OpenMap(0);
    Form1->move(300, 200);
    const QPoint position = Form1->pos();
    const QSize size = Form1->size();

    Press(Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(Form1->GetBorderStyle(), BorderStyle::bsNone);
    EXPECT_EQ(Form1->DXDraw->cursor().shape(), Qt::BlankCursor);
    EXPECT_TRUE(QTest::qWaitFor([] { return Form1->isFullScreen(); }));

    Press(Qt::Key_Return, Qt::AltModifier);
    EXPECT_FALSE(Form1->DXDraw->Options().testFlag(doFullScreen));
    // Coming back from full screen gives a sizeable border, not the bsSingle the window started
    // with. WA_SetCursor being clear shows the blank cursor was unset, not replaced.
    EXPECT_EQ(Form1->GetBorderStyle(), BorderStyle::bsSizeable);
    EXPECT_FALSE(Form1->DXDraw->testAttribute(Qt::WA_SetCursor));
    // The window manager may place the window later, so the test waits for the old position and
    // size.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Form1->pos() == position && Form1->size() == size; }))
        << Form1->pos().x() << "," << Form1->pos().y() << " " << Form1->width() << "x"
        << Form1->height();
    EXPECT_FALSE(Form1->isFullScreen());
    EXPECT_TRUE(Form1->DXTimer->Enabled());
}

// A screen that offers the given modes and nothing else.
class FixedScreen : public DisplayModeSource {
  public:
    // Returns the same list for any widget and reports a 16-bit desktop.
    explicit FixedScreen(std::vector<DisplayMode> modes) : modes_(std::move(modes)) {}
    std::vector<DisplayMode> Modes(const QWidget&) const override { return modes_; }
    int DesktopBitCount(const QWidget&) const override { return 16; }

  private:
    std::vector<DisplayMode> modes_;
};

TEST_F(ViewerFixture, ADisplayModeThatCannotBeSetLeavesTheSwitchHalfWayUntilTheNext) {
    // Neither list offers 640x480 at 24 bits. The fallback keeps bit count and ratio fixed, so the
    // 16-bit modes cannot stand in.
    const std::vector<DisplayMode> screens[] = {
        {},                                // too small for any mode
        {{640, 480, 16}, {800, 600, 16}},  // too few bits
    };
    OpenMap(0);
    for (const std::vector<DisplayMode>& modes : screens) {
        errors.boxes.clear();
        Form1->DXDraw->SetDisplayModeSource(std::make_shared<FixedScreen>(modes));
        maps.Write("a.qvl", FullMap('8'));
        // PressAlone keeps a separate Alt press from rereading, so the check at 766 sees only what
        // this key did.
        PressAlone(Qt::Key_Return, Qt::AltModifier);

        ASSERT_EQ(
            errors.Texts(),
            std::vector<QString>{QStringLiteral("Display mode cannot be changed (640x480 24bit)")});
        EXPECT_EQ(errors.boxes[0].caption, Title);
        EXPECT_NE(Form1->MapCells, Uniform('8'));  // the reload did not run
        EXPECT_FALSE(Form1->DXDraw->Initialized());
        EXPECT_FALSE(Form1->DXTimer->Enabled());
        EXPECT_TRUE(Form1->DXDraw->Options().testFlag(doFullScreen));
        EXPECT_EQ(Form1->GetBorderStyle(), BorderStyle::bsNone);
        EXPECT_EQ(Form1->DXDraw->cursor().shape(), Qt::BlankCursor);

        // The second Alt+Enter raises no new box. It brings the surface and timer back, and the
        // reload that was skipped before now runs and shows the '8's.
        Press(Qt::Key_Return, Qt::AltModifier);
        EXPECT_EQ(errors.boxes.size(), 1u);
        EXPECT_TRUE(Form1->DXDraw->Initialized());
        EXPECT_TRUE(Form1->DXTimer->Enabled());
        EXPECT_FALSE(Form1->DXDraw->Options().testFlag(doFullScreen));
        EXPECT_EQ(Form1->GetBorderStyle(), BorderStyle::bsSizeable);
        EXPECT_EQ(Form1->MapCells, Uniform('8'));
        // a.qvl is set back to '1's and read, so the next iteration starts from a grid that is not
        // Uniform('8'). Otherwise its EXPECT_NE would fail.
        maps.Write("a.qvl", FullMap('1'));
        Press(Qt::Key_Right);
    }
}

TEST_F(ViewerFixture, PageKeysAndButtonsStepWithWrapAround) {
    OpenMap(2);
    Press(Qt::Key_PageDown);
    // Index 2 is the last map, so PageDown wraps to 0 and PageUp wraps back to 2.
    EXPECT_EQ(Files().ItemIndex(), 0);
    EXPECT_EQ(Form1->MapCells, Uniform('1'));
    Press(Qt::Key_PageUp);
    EXPECT_EQ(Files().ItemIndex(), 2);
    EXPECT_EQ(Form1->MapCells, Uniform('3'));
    // ToolButton6 steps forward, wrapping 2 to 0. ToolButton2 steps back twice: 0 wraps to 2, then
    // 1, which is B.qvl. Plain byte order would have put B.qvl first, so the list order ignores
    // case.
    QTest::mouseClick(Form1->ToolButton6, Qt::LeftButton);
    EXPECT_EQ(Files().ItemIndex(), 0);
    QTest::mouseClick(Form1->ToolButton2, Qt::LeftButton);
    QTest::mouseClick(Form1->ToolButton2, Qt::LeftButton);
    EXPECT_EQ(Files().ItemIndex(), 1);
    EXPECT_EQ(Form1->MapCells, Uniform('2'));
    EXPECT_TRUE(errors.boxes.empty());
}

TEST_F(ViewerFixture, SteppingOntoAMapThatCannotBeReadKeepsTheGridAndNamesTheNewFile) {
    OpenMap(0);
    std::filesystem::remove(maps / "B.qvl");
    Press(Qt::Key_PageDown);
    EXPECT_EQ(errors.Texts(), std::vector<QString>{QStringLiteral("File not found.")});
    EXPECT_EQ(Form2->CurrentMapPath(), maps / "B.qvl");
    EXPECT_EQ(Form1->MapCells, Uniform('1'));
    EXPECT_TRUE(Form1->isVisible());
}

TEST_F(ViewerFixture, WithOneMapSteppingKeepsIt) {
    std::filesystem::create_directory(maps / "one");
    maps.Write("one/a.qvl", FullMap('1'));
    Form2->DirectoryListBox1->SetDirectory(QString::fromStdString(maps / "one"));
    OpenMap(0);
    // With one map, both wrap directions land on the same index 0.
    Press(Qt::Key_PageDown);
    EXPECT_EQ(Files().ItemIndex(), 0);
    Press(Qt::Key_PageUp);
    EXPECT_EQ(Files().ItemIndex(), 0);
    EXPECT_EQ(Form1->MapCells, Uniform('1'));
}

TEST_F(ViewerFixture, BrowserButtonGoesBackWithDirectoryAndSelectionKept) {
    OpenMap(1);
    Press(Qt::Key_PageDown);  // moves the browser's selection while it is hidden
    QTest::mouseClick(Form1->ToolButton1, Qt::LeftButton);
    EXPECT_FALSE(Form1->isVisible());
    EXPECT_TRUE(Form2->isVisible());
    EXPECT_EQ(Files().Directory(), QString::fromStdString(maps.Path()));
    // The browser shows index 2, where the viewer's PageDown moved it, not index 1, where the map
    // was opened.
    EXPECT_EQ(Files().ItemIndex(), 2);
    EXPECT_EQ(ItemTexts(Files()).value(SelectedRow(Files())), QStringLiteral("c.qvl"));
    EXPECT_TRUE(Form1->DXDraw->Initialized());  // hiding does not finalise
}

TEST_F(ViewerFixture, ExitButtonClosesTheViewerAndTheMainWindow) {
    OpenMap(0);
    QTest::mouseClick(Form1->ToolButton4, Qt::LeftButton);
    EXPECT_FALSE(Form1->isVisible());
    EXPECT_FALSE(Form2->isVisible());
}

// The tooltip a hover at the widget's point brings up; "" when none shows. The tip before is
// gone first: one being hidden stays a moment with its old text.
std::string ToolTipAt(QWidget* widget, QPoint point) {
    QToolTip::hideText();
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
    // The hover carries both the local point and its global position, and sendEvent delivers it at
    // once, so the tip is up on return.
    QHelpEvent hover(QEvent::ToolTip, point, widget->mapToGlobal(point));
    QApplication::sendEvent(widget, &hover);
    return QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string();
}

// Tile 29 is what non-tile bytes are shown as, and tile 14 is the '1' the maps are filled with.
const std::string Rock = "tile 29: dark grey rock with brown cracks";
const std::string Plate = "tile 14: grey riveted steel plate";

TEST_F(ViewerFixture, HoverNamesTheCellUnderTheMouseAndFollowsTheMap) {
    maps.Write("c.qvl", "k");
    OpenMap(2);
    // c.qvl holds a single byte, so column 1 at x=15 was never read. Such a cell is shown as tile
    // 0.
    EXPECT_EQ(ToolTipAt(Form1->DXDraw, {15, 5}),
              "row 0, column 1 · not read yet · tile 0: grey metal panel with a red and a black "
              "slot");
    OpenMap(0);
    // Three bytes and a line end. 'B' is a tile code, while '<' and 'a' are not and show as tile
    // 29.
    maps.Write("a.qvl", "B<a\r\n");
    PressAlone(Qt::Key_X);
    const struct {
        QPoint point;
        std::string text;
    } cases[] = {
        {{5, 5}, "row 0, column 0 · 0x42 'B' · tile 24: grey boulder on dark earth"},
        {{19, 0}, std::string("row 0, column 1 · 0x3C '<' is not a tile code: shown as ") + Rock},
        {{20, 9}, std::string("row 0, column 2 · 0x61 'a' is not a tile code: shown as ") + Rock},
        // The load reached only the first three cells; the rest keep the map before.
        {{35, 5}, std::string("row 0, column 3 · 0x31 '1' · ") + Plate},
        {{405, 127}, std::string("row 12, column 40 · 0x31 '1' · ") + Plate},
        {{639, 449}, std::string("row 44, column 63 · 0x31 '1' · ") + Plate},
    };
    // Cells are 10 pixels square: (405,127) is row 12, column 40, and (639,449) is row 44, column
    // 63. That makes 64 columns and 45 rows in the 640x450 picture.
    for (const auto& item : cases) {
        EXPECT_EQ(ToolTipAt(Form1->DXDraw, item.point), item.text)
            << item.point.x() << ", " << item.point.y();
    }

    // A reload of its own under a still mouse, as when the file changes on disk.
    ASSERT_FALSE(ToolTipAt(Form1->DXDraw, {5, 5}).empty());
    maps.Write("a.qvl", "s");
    // A load called directly, with no hover, updates the tooltip already showing.
    Form1->LoadMap(Form2->CurrentMapPath());
    EXPECT_EQ(QToolTip::text().toStdString(),
              "row 0, column 0 · 0x73 's' · tile 61: yellow and white diamond");

    // In full screen, a hover brings up no tooltip.
    Press(Qt::Key_Return, Qt::AltModifier);
    ASSERT_TRUE(Form1->DXDraw->Options().testFlag(doFullScreen));
    EXPECT_EQ(ToolTipAt(Form1->DXDraw, {5, 5}), std::string());
}

// The frame a tick presents now, the map's part of it.
QImage TickedPicture() {
    Form1->DXTimerTimer(1);
    return Form1->DXDraw->PresentedFrame().copy(0, 0, 640, 450);
}

TEST_F(ViewerFixture, CtrlLMarksTheChecksCellsAndTheirFindingsFollowTheMapUntilItIsOff) {
    OpenMap(0);
    const QImage plain = TickedPicture();
    const QRgb magenta = qRgb(255, 0, 255);
    // The cell (2, 5) holds a byte that is no tile code; its outline's corner is magenta.
    std::string map = FullMap('1');
    // Each row is 64 bytes plus CR LF, or 66, so offset 2*66+5 is row 2, column 5. Its 10-pixel
    // cell starts at x=50, y=20.
    map[2 * 66 + 5] = 'a';
    maps.Write("a.qvl", map);
    PressAlone(Qt::Key_X);
    const QImage unmarked = TickedPicture();
    EXPECT_NE(unmarked.pixel(50, 20), magenta);
    PressAlone(Qt::Key_L, Qt::ControlModifier);
    const QImage marked = TickedPicture();
    int changed = 0;
    for (int y = 0; y < 450; ++y) {
        for (int x = 0; x < 640; ++x) {
            const bool outline =
                QRect(50, 20, 10, 10).contains(x, y) && !QRect(52, 22, 6, 6).contains(x, y);
            EXPECT_EQ(marked.pixel(x, y) == magenta, outline) << x << "," << y;
            changed += marked.pixel(x, y) != unmarked.pixel(x, y);
        }
    }
    // The outline is the 10x10 cell less a 6x6 inside, a two-pixel border: 100-36=64 pixels
    // changed, and all of them are magenta.
    EXPECT_EQ(changed, 100 - 36);
    EXPECT_EQ(ToolTipAt(Form1->DXDraw, {55, 25}),
              std::string("row 2, column 5 · 0x61 'a' is not a tile code: shown as ") + Rock +
                  "\n0x61 'a' is not a tile code: shown as tile 29.");

    // A live save moves the mark; the next key reads it as every key does.
    map = FullMap('1');
    // Offset 0 is row 0, column 0, so the mark moves to pixel (0,0).
    map[0] = 'a';
    maps.Write("a.qvl", map);
    PressAlone(Qt::Key_X);
    const QImage moved = TickedPicture();
    EXPECT_EQ(moved.pixel(0, 0), magenta);
    EXPECT_NE(moved.pixel(50, 20), magenta);

    PressAlone(Qt::Key_L, Qt::ControlModifier);
    maps.Write("a.qvl", FullMap('1'));
    PressAlone(Qt::Key_X);
    // With the marks off and the map plain again, the frame is identical to the first one.
    EXPECT_EQ(TickedPicture(), plain);
}

TEST_F(ViewerFixture, CtrlGDrawsTheGridOverTheFrameUntilItIsOff) {
    OpenMap(0);
    const QImage plain = TickedPicture();
    PressAlone(Qt::Key_G, Qt::ControlModifier);
    const QImage grid = TickedPicture();
    // Each cyan point has one coordinate that is a multiple of 80: 80, 560=7x80, 400=5x80. At
    // (300,200) neither is, and the pixel stays as it was.
    for (const QPoint on : {QPoint(80, 3), QPoint(560, 300), QPoint(300, 80), QPoint(30, 400)}) {
        EXPECT_EQ(grid.pixel(on), qRgb(0, 255, 255)) << on.x() << "," << on.y();
    }
    EXPECT_EQ(grid.pixel(300, 200), plain.pixel(300, 200));
    PressAlone(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(TickedPicture(), plain);
}

// The offscreen screen (800 × 600) holds the viewer at 1 × only; the larger scales are the
// desktop tests'.
TEST_F(ViewerFixture, AfterAZoomKeyTheSurfaceKeepsItsSizeAndALargerWindowShowsItCentred) {
    OpenMap(0);
    // Back from full screen the window is sizeable; made larger, its picture follows it from
    // the top-left corner, as before any zoom key.
    Press(Qt::Key_Return, Qt::AltModifier);
    Press(Qt::Key_Return, Qt::AltModifier);
    ASSERT_EQ(Form1->GetBorderStyle(), BorderStyle::bsSizeable);
    Form1->resize(780, 580);
    // The drawing area is the window less the 30-pixel toolbar: 580-30=550.
    ASSERT_TRUE(QTest::qWaitFor([] { return Form1->DXDraw->size() == QSize(780, 550); }));
    EXPECT_EQ(Form1->DXDraw->Surface().Width(), 780);
    EXPECT_EQ(Form1->DXDraw->PictureToWidget().map(QPoint(0, 0)), QPoint(0, 0));

    PressAlone(Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
    // The offscreen screen holds only 1x, so the zoom stays 1. The key still sets the window back
    // to 640x480.
    EXPECT_EQ(Form1->Zoom(), 1);
    EXPECT_EQ(Form1->size(), QSize(640, 480));
    Form1->resize(780, 580);
    ASSERT_TRUE(QTest::qWaitFor([] { return Form1->DXDraw->size() == QSize(780, 550); }));
    EXPECT_EQ(Form1->DXDraw->Surface().Width(), 640);
    EXPECT_EQ(Form1->DXDraw->Surface().Height(), 450);
    // The 640x450 surface is centred in the 780x550 area: (780-640)/2=70 and (550-450)/2=50.
    EXPECT_EQ(Form1->DXDraw->PictureToWidget().map(QPoint(0, 0)), QPoint(70, 50));
    EXPECT_EQ(TickedPicture().size(), QSize(640, 450));
    // The tooltip names the cell under the mouse through the placement.
    const QPoint cell = Form1->DXDraw->PictureToWidget().map(QPoint(405, 127));
    EXPECT_EQ(ToolTipAt(Form1->DXDraw, cell).substr(0, 17), "row 12, column 40");
    PressAlone(Qt::Key_C, Qt::ControlModifier);
    // The copy has the surface's size, not the larger widget's.
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(640, 450));
}

TEST_F(ViewerFixture, F1OpensTheLegendBesideTheRunningViewerAndEscClosesIt) {
    OpenMap(0);
    PressAlone(Qt::Key_F1);
    const auto legends = Form1->findChildren<LegendWindow*>();
    ASSERT_EQ(legends.size(), 1);
    LegendWindow* legend = legends.front();
    EXPECT_TRUE(legend->isVisible());
    EXPECT_TRUE(legend->isWindow());
    EXPECT_EQ(legend->Picture().size(), LegendSize());
    EXPECT_TRUE(Form1->DXTimer->Enabled());
    EXPECT_TRUE(Form1->isVisible());
    QTest::keyClick(legend, Qt::Key_Escape);
    EXPECT_FALSE(legend->isVisible());
    EXPECT_TRUE(Form1->isVisible());
    PressAlone(Qt::Key_F1);
    // A second F1 shows the same legend again instead of making another.
    EXPECT_EQ(Form1->findChildren<LegendWindow*>().size(), 1);
    EXPECT_TRUE(legend->isVisible());
}

TEST_F(ViewerFixture, StepButtonsNameTheMapTheyLeadToAndItsPlace) {
    OpenMap(1);
    const struct {
        Qt::Key step;  // pressed before looking
        const char* previous;
        const char* next;
    } cases[] = {
        {Qt::Key_unknown, "a.qvl, 1 of 3", "c.qvl, 3 of 3"},
        {Qt::Key_PageDown, "B.qvl, 2 of 3", "a.qvl, 1 of 3"},
        {Qt::Key_PageDown, "c.qvl, 3 of 3", "B.qvl, 2 of 3"},
    };
    // Key_unknown means look without stepping. From B.qvl, the neighbours are a and c. After a
    // step to c, the next wraps to a. After a step to a, the previous wraps to c.
    for (const auto& item : cases) {
        if (item.step != Qt::Key_unknown) {
            PressAlone(item.step);
        }
        EXPECT_EQ(ToolTipAt(Form1->ToolButton2, {5, 5}), item.previous);
        EXPECT_EQ(ToolTipAt(Form1->ToolButton6, {5, 5}), item.next);
    }
    EXPECT_EQ(Form1->ToolButton2->text(), QStringLiteral("ToolButton2"));
    EXPECT_EQ(Form1->ToolButton6->text(), QStringLiteral("ToolButton6"));

    // With no selection, the next map is the first one.
    Form2->MapList.SetSelection(MapList::NoSelection);
    EXPECT_EQ(ToolTipAt(Form1->ToolButton6, {5, 5}), "a.qvl, 1 of 3");
    std::filesystem::create_directory(maps / "none");
    Form2->DirectoryListBox1->SetDirectory(QString::fromStdString(maps / "none"));
    // An empty directory has no map to lead to, so no tooltip shows.
    EXPECT_EQ(ToolTipAt(Form1->ToolButton6, {5, 5}), std::string());
}

TEST_F(ViewerFixture, CtrlCCopiesThePictureShownAndStillRereads) {
    OpenMap(0);
    Form1->DXTimerTimer(1);
    const QImage shown =
        Form1->DXDraw->PresentedFrame().copy(0, 0, 640, 450).convertToFormat(QImage::Format_RGB32);
    maps.Write("a.qvl", FullMap('8'));
    PressAlone(Qt::Key_C, Qt::ControlModifier);
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(640, 450));
    // The copy equals the frame captured before the key, even though the same key rereads a.qvl's
    // '8's.
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), shown);
    EXPECT_EQ(Form1->MapCells, Uniform('8'));
}

TEST_F(ViewerFixture, CtrlShiftCCopiesTheCodesOfTheGridShownAndStillRereads) {
    // Every tile code, and a byte that is none, which shows as the default tile.
    std::string file;
    for (int row = 0; row < MapHeight; ++row) {
        for (int column = 0; column < MapWidth; ++column) {
            // Indexing by row+column cycles through TileCodes, so every code appears in the grid.
            file += static_cast<char>(
                TileCodes[static_cast<std::size_t>(row + column) % TileCodes.size()]);
        }
        file += "\r\n";
    }
    std::string expected = file;
    file[5] = 'a';
    // The byte 'a' at row 0, column 5 is no tile code, and it is copied as the default tile's
    // code.
    expected[5] = static_cast<char>(TileCodes[DefaultTile]);
    maps.Write("a.qvl", file);
    OpenMap(0);
    maps.Write("a.qvl", FullMap('9'));
    PressAlone(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const QMimeData& copied = *QGuiApplication::clipboard()->mimeData();
    // The copied text is the grid read at OpenMap, with CR LF line ends, not the '9's written
    // after it. Yet the key still rereads, as the last check shows.
    EXPECT_EQ(copied.text().toLatin1().toStdString(), expected);
    EXPECT_EQ(copied.data(QStringLiteral("text/plain;charset=utf-8")),
              QString::fromLatin1(expected).toUtf8());
    for (const char* bytes : {"application/x-gravlok-map", "text/plain;charset=ISO-8859-1"}) {
        EXPECT_EQ(copied.data(QString::fromLatin1(bytes)).toStdString(), expected) << bytes;
    }
    EXPECT_EQ(Form1->MapCells, Uniform('9'));
}

}  // namespace
}  // namespace gravlok
