#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <functional>

#include "ChangeWatch.h"
#include "DisplayModeSource.h"
#include "ViewerFixture.h"

namespace gravlok {
namespace {

const QString Title = QStringLiteral("Test Title");

TEST_F(ViewerFixture, ViewerIsDefinedAsItsWindowSaysAndStartsHidden) {
    EXPECT_FALSE(Form1->isVisible());
    EXPECT_EQ(Form1->Caption(), QStringLiteral("Form1"));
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

    EXPECT_EQ(Form1->DXDraw->geometry(), QRect(0, 30, 640, 450));
    EXPECT_TRUE(Form1->DXDraw->AutoInitialize());
    EXPECT_TRUE(Form1->DXDraw->AutoSize());
    const DXDrawOptions options = Form1->DXDraw->Options();
    EXPECT_EQ(options, DXDrawOptions(doAllowReboot) | doWaitVBlank | doCenter);
    const DXDrawDisplay& display = Form1->DXDraw->Display();
    EXPECT_EQ(display.Width, 640);
    EXPECT_EQ(display.Height, 480);
    EXPECT_EQ(display.BitCount, 24);
    EXPECT_TRUE(display.FixedBitCount);
    EXPECT_TRUE(display.FixedRatio);
    EXPECT_FALSE(display.FixedSize);
    EXPECT_EQ(Form1->im10.Items.size(), 62u);
    EXPECT_EQ(Form1->DXTimer->Interval(), 200);
    EXPECT_TRUE(Form1->DXTimer->ActiveOnly());
    EXPECT_TRUE(Form1->DXTimer->Enabled());
}

TEST_F(ViewerFixture, TheTilesFollowTheDisplayAndATickDrawsOnlyWhenItCan) {
    Form1->DXTimerTimer(1);
    EXPECT_TRUE(Form1->DXDraw->PresentedFrame().isNull());
    EXPECT_FALSE(Form1->im10.Prepared());
    OpenMap(0);
    ASSERT_TRUE(Form1->im10.Prepared());
    EXPECT_EQ(Form1->im10.Items[0].PreparedSurface().Format(), Form1->DXDraw->SurfacePixelFormat());
    Form1->DXTimerTimer(1);
    EXPECT_FALSE(Form1->DXDraw->PresentedFrame().isNull());
    Form1->DXDraw->Finalize();
    EXPECT_FALSE(Form1->im10.Prepared());
}

TEST_F(ViewerFixture, CaptionFollowsActivation) {
    App().SetActive(true);
    EXPECT_EQ(Form1->Caption(), Title);
    App().SetActive(false);
    EXPECT_EQ(Form1->Caption(), Title + QStringLiteral(" [ Paused ]"));
    App().SetActive(true);
    EXPECT_EQ(Form1->Caption(), Title);
}

TEST_F(ViewerFixture, AltEnterWithAnyOtherModifiersSwitchesEnterAloneDoesNot) {
    OpenMap(0);
    struct Case {
        Qt::KeyboardModifiers modifiers;
        bool switches;
    };
    const Case cases[] = {
        {Qt::AltModifier, true},
        {Qt::AltModifier | Qt::ControlModifier, true},
        {Qt::AltModifier | Qt::ShiftModifier, true},
        {Qt::NoModifier, false},
        {Qt::ControlModifier, false},
    };
    for (const Case& item : cases) {
        const bool before = Form1->DXDraw->Options().testFlag(doFullScreen);
        Press(Qt::Key_Return, item.modifiers);
        EXPECT_EQ(Form1->DXDraw->Options().testFlag(doFullScreen), before != item.switches)
            << item.modifiers;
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
    };
    char code = '4';
    for (const auto& item : cases) {
        const MapCells before = Form1->MapCells;
        maps.Write("a.qvl", FullMap(code));
        PressAlone(item.key, item.modifiers);
        EXPECT_EQ(Form1->MapCells, item.rereads ? Uniform(code) : before) << item.key;
        ++code;
    }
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
    for (const auto& item : cases) {
        item.save();
        EXPECT_TRUE(QTest::qWaitFor([&] { return Form1->MapCells == Uniform(item.code); }))
            << item.name;
    }
    EXPECT_TRUE(errors.boxes.empty());
}

TEST_F(ViewerFixture, AReloadOfItsOwnThatFailsShowsNoBoxAndKeepsTheGrid) {
    OpenMap(0);
    QSignalSpy changed(Form1->findChild<ChangeWatch*>(), &ChangeWatch::Changed);
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"the map removed", [&] { std::filesystem::remove(maps / "a.qvl"); }},
        {"a FIFO in its place", [&] { ::mkfifo((maps / "a.qvl").c_str(), 0644); }},
    };
    for (const auto& item : cases) {
        const int before = changed.count();
        item.change();
        EXPECT_TRUE(QTest::qWaitFor([&] { return changed.count() > before; })) << item.name;
        EXPECT_TRUE(errors.boxes.empty()) << item.name;
        EXPECT_EQ(Form1->MapCells, Uniform('1')) << item.name;
    }
    // The map back under its name shows again.
    std::filesystem::remove(maps / "a.qvl");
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
    EXPECT_FALSE(Form1->isVisible());
}

TEST_F(ViewerFixture, DoubleClickOnThePictureIsAltEnter) {
    OpenMap(0);
    maps.Write("a.qvl", FullMap('7'));
    QTest::mouseDClick(Form1->DXDraw, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_TRUE(Form1->DXDraw->Options().testFlag(doFullScreen));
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
    EXPECT_EQ(Form1->GetBorderStyle(), BorderStyle::bsSizeable);
    EXPECT_FALSE(Form1->DXDraw->testAttribute(Qt::WA_SetCursor));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Form1->pos() == position && Form1->size() == size; }))
        << Form1->pos().x() << "," << Form1->pos().y() << " " << Form1->width() << "x"
        << Form1->height();
    EXPECT_FALSE(Form1->isFullScreen());
    EXPECT_TRUE(Form1->DXTimer->Enabled());
}

// A screen that offers the given modes and nothing else.
class FixedScreen : public DisplayModeSource {
  public:
    explicit FixedScreen(std::vector<DisplayMode> modes) : modes_(std::move(modes)) {}
    std::vector<DisplayMode> Modes(const QWidget&) const override { return modes_; }
    int DesktopBitCount(const QWidget&) const override { return 16; }

  private:
    std::vector<DisplayMode> modes_;
};

TEST_F(ViewerFixture, ADisplayModeThatCannotBeSetLeavesTheSwitchHalfWayUntilTheNext) {
    const std::vector<DisplayMode> screens[] = {
        {},                                // too small for any mode
        {{640, 480, 16}, {800, 600, 16}},  // too few bits
    };
    OpenMap(0);
    for (const std::vector<DisplayMode>& modes : screens) {
        errors.boxes.clear();
        Form1->DXDraw->SetDisplayModeSource(std::make_shared<FixedScreen>(modes));
        maps.Write("a.qvl", FullMap('8'));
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

        Press(Qt::Key_Return, Qt::AltModifier);
        EXPECT_EQ(errors.boxes.size(), 1u);
        EXPECT_TRUE(Form1->DXDraw->Initialized());
        EXPECT_TRUE(Form1->DXTimer->Enabled());
        EXPECT_FALSE(Form1->DXDraw->Options().testFlag(doFullScreen));
        EXPECT_EQ(Form1->GetBorderStyle(), BorderStyle::bsSizeable);
        EXPECT_EQ(Form1->MapCells, Uniform('8'));
        maps.Write("a.qvl", FullMap('1'));
        Press(Qt::Key_Right);
    }
}

TEST_F(ViewerFixture, PageKeysAndButtonsStepWithWrapAround) {
    OpenMap(2);
    Press(Qt::Key_PageDown);
    EXPECT_EQ(Files().ItemIndex(), 0);
    EXPECT_EQ(Form1->MapCells, Uniform('1'));
    Press(Qt::Key_PageUp);
    EXPECT_EQ(Files().ItemIndex(), 2);
    EXPECT_EQ(Form1->MapCells, Uniform('3'));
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
    EXPECT_EQ(Files().ItemIndex(), 2);
    EXPECT_EQ(Files().selectedItems().value(0)->text(), QStringLiteral("c.qvl"));
    EXPECT_TRUE(Form1->DXDraw->Initialized());  // hiding does not finalise
}

TEST_F(ViewerFixture, ExitButtonClosesTheViewerAndTheMainWindow) {
    OpenMap(0);
    QTest::mouseClick(Form1->ToolButton4, Qt::LeftButton);
    EXPECT_FALSE(Form1->isVisible());
    EXPECT_FALSE(Form2->isVisible());
}

}  // namespace
}  // namespace gravlok
