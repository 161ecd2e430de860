#include <gtest/gtest.h>

#include <QTimer>
#include <filesystem>

#include "Drives.h"
#include "ViewerFixture.h"
#include "WidgetTestHelpers.h"
#include "WindowColors.h"

namespace gravlok {
namespace {

TEST_F(ViewerFixture, BrowserIsDefinedAsItsWindowSays) {
    EXPECT_EQ(Form2->Caption(), QStringLiteral("Zizoziva FullScreen Map Browser"));
    EXPECT_EQ(Form2->size(), QSize(312, 272));
    EXPECT_EQ(Form2->pos(), QPoint(431, 244));
    EXPECT_EQ(Form2->GetBorderStyle(), BorderStyle::bsSingle);
    EXPECT_EQ(Form2->GetBorderIcons(), BorderIcon::biSystemMenu | BorderIcon::biMinimize);
    const struct {
        QWidget* control;
        QRect geometry;
    } controls[] = {
        {Form2->DriveComboBox1, {8, 8, 145, 19}},
        {Form2->DirectoryListBox1, {8, 32, 145, 233}},
        {Form2->FileListBox1, {160, 8, 145, 257}},
    };
    for (const auto& item : controls) {
        EXPECT_EQ(item.control->geometry(), item.geometry)
            << item.control->metaObject()->className();
        EXPECT_EQ(item.control->palette().color(QPalette::Base), clBtnShadow);
        EXPECT_EQ(item.control->palette().color(QPalette::Text), clYellow);
        EXPECT_EQ(item.control->font().family(), QStringLiteral("MS Sans Serif"));
        EXPECT_EQ(item.control->font().pointSize(), 8);
    }
    Form2->show();
    EXPECT_EQ(Form2->DirectoryListBox1->visualItemRect(Form2->DirectoryListBox1->item(0)).height(),
              16);
    EXPECT_EQ(Form2->FileListBox1->visualItemRect(Form2->FileListBox1->item(0)).height(), 13);
    EXPECT_EQ(Form2->FileListBox1->Mask(), QStringLiteral("*.qvl"));
    EXPECT_EQ(Form2->DriveComboBox1->DirList(), Form2->DirectoryListBox1);
    EXPECT_EQ(Form2->DirectoryListBox1->FileList(), Form2->FileListBox1);
}

TEST_F(ViewerFixture, StartUpMakesTheBrowserTheMainWindowWithTheWorkingDirectorysMaps) {
    EXPECT_EQ(App().MainForm(), Form2);
    const QString here = QString::fromStdString(maps.Path());
    EXPECT_EQ(Form2->DirectoryListBox1->Directory(), here);
    EXPECT_EQ(Files().Directory(), here);
    EXPECT_EQ(ItemTexts(Files()), (QStringList{"a.qvl", "B.qvl", "c.qvl"}));
    EXPECT_EQ(Files().ItemIndex(), -1);

    // The loop shows no window of its own accord; main shows the browser.
    bool browserShown = true;
    bool viewerShown = true;
    QTimer::singleShot(0, Form2, [&] {
        browserShown = Form2->isVisible();
        viewerShown = Form1->isVisible();
        Form2->Close();
    });
    EXPECT_EQ(App().Run(), 0);
    EXPECT_FALSE(browserShown);
    EXPECT_FALSE(viewerShown);
}

TEST_F(ViewerFixture, DoubleClickOnAMapOpensTheViewerWithIt) {
    Form2->show();
    QListWidget& list = Files();
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {},
                       list.visualItemRect(list.item(1)).center());
    EXPECT_EQ(Files().ItemIndex(), 1);
    EXPECT_TRUE(Form1->isVisible());
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_EQ(Form1->MapCells, Uniform('2'));
    EXPECT_TRUE(QTest::qWaitFor([] { return Form1->DXDraw->Initialized(); }));
    EXPECT_TRUE(errors.boxes.empty());
}

TEST_F(ViewerFixture, AFailedOpenKeepsTheBrowser) {
    Form2->show();
    std::filesystem::remove(maps / "c.qvl");
    Files().SetItemIndex(2);
    QTest::mouseDClick(Files().viewport(), Qt::LeftButton, {},
                       Files().visualItemRect(Files().item(2)).center());
    EXPECT_EQ(errors.Texts(), std::vector<QString>{QStringLiteral("File not found.")});
    EXPECT_TRUE(Form2->isVisible());
    EXPECT_FALSE(Form1->isVisible());

    // Nothing selected: the empty path fails the same way.
    errors.boxes.clear();
    Files().SetItemIndex(-1);
    QMetaObject::invokeMethod(
        Form2, [] { Form2->FileListBox1DblClick(); }, Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.boxes.empty(); }));
    EXPECT_EQ(errors.Texts(), std::vector<QString>{QStringLiteral("File not found.")});
    EXPECT_TRUE(Form2->isVisible());
}

TEST_F(ViewerFixture, EnterInTheFileListOpensTheSelectedMapAsADoubleClickDoes) {
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int from;
        char code;
    } cases[] = {
        {"Enter", Qt::Key_Return, {}, 0, '2'},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, 1, '3'},
    };
    for (const auto& item : cases) {
        Form1->hide();
        Form2->show();
        Files().SetItemIndex(item.from);
        // The arrows still move the selection.
        QTest::keyClick(&Files(), Qt::Key_Down);
        QTest::keyClick(&Files(), item.key, item.modifiers);
        EXPECT_EQ(Files().ItemIndex(), item.from + 1) << item.name;
        EXPECT_TRUE(Form1->isVisible()) << item.name;
        EXPECT_FALSE(Form2->isVisible()) << item.name;
        EXPECT_EQ(Form1->MapCells, Uniform(item.code)) << item.name;
    }
    EXPECT_TRUE(errors.boxes.empty());
}

TEST_F(ViewerFixture, OpeningAMapInADirectoryThatHasGoneFallsBackToItsParent) {
    const QString here = QString::fromStdString(maps.Path());
    std::filesystem::create_directory(maps / "level");
    maps.Write("level/x.qvl", FullMap('1'));
    Form2->show();
    Form2->DirectoryListBox1->SetDirectory(QString::fromStdString(maps / "level"));
    Files().SetItemIndex(0);
    std::filesystem::remove_all(maps / "level");
    QTest::mouseDClick(Files().viewport(), Qt::LeftButton, {},
                       Files().visualItemRect(Files().item(0)).center());
    EXPECT_EQ(errors.Texts(), std::vector<QString>{QStringLiteral("File not found.")});
    EXPECT_TRUE(Form2->isVisible());
    EXPECT_FALSE(Form1->isVisible());
    EXPECT_EQ(Form2->DirectoryListBox1->Directory(), here);
    EXPECT_EQ(ItemTexts(Files()), (QStringList{"a.qvl", "B.qvl", "c.qvl"}));
}

TEST_F(ViewerFixture, StartInADeletedDirectoryFallsBackToItsParentWithTheBox) {
    const QString here = QString::fromStdString(maps.Path());
    delete Form2;
    std::filesystem::create_directory(maps / "gone");
    QDir::setCurrent(QString::fromStdString(maps / "gone"));
    std::filesystem::remove(maps / "gone");
    Form2 = new TForm2(CurrentDirectory());  // as main() opens it
    ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.boxes.empty(); }));
    EXPECT_EQ(errors.Texts(), std::vector<QString>{QStringLiteral("File not found.")});
    EXPECT_EQ(Form2->DirectoryListBox1->Directory(), here);
    EXPECT_EQ(Form2->DriveComboBox1->Drive(), DriveOf(here));
    EXPECT_EQ(Files().Directory(), here);
    EXPECT_EQ(ItemTexts(Files()), (QStringList{"a.qvl", "B.qvl", "c.qvl"}));
}

TEST_F(ViewerFixture, ClosingEitherWindowEndsTheProgram) {
    for (const bool closeViewer : {true, false}) {
        QTimer::singleShot(0, Form2, [&] {
            if (closeViewer) {
                OpenMap(0);
                QTest::keyClick(Form1, Qt::Key_Escape);
            } else {
                Form2->Close();
            }
        });
        const LoopRun run = RunWithWatchdog(App());
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_FALSE(run.timedOut) << closeViewer;
        EXPECT_FALSE(Form1->isVisible());
        EXPECT_FALSE(Form2->isVisible());
    }
}

}  // namespace
}  // namespace gravlok
