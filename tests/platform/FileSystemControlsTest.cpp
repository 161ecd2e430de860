/*
 * Drives the file, directory and drive widgets against real temporary directories. A FileListBox
 * lists one directory's .qvl maps, ignoring case in the order, and its selection is read back
 * through the MapList it draws from. DirectoryListBox shows the path down to a directory and
 * passes each directory it opens to the file list given by SetFileList; DriveComboBox follows the
 * directory list given by SetDirList and can move it. Opening anything that is not a directory
 * throws IoError and leaves every linked widget as it was. Changes on disk reach the lists
 * asynchronously, so tests wait for them.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QProxyStyle>
#include <QTest>
#include <filesystem>
#include <functional>

#include "DirectoryListBox.h"
#include "DriveComboBox.h"
#include "Drives.h"
#include "ErrorBoxRecorder.h"
#include "FileListBox.h"
#include "IoError.h"
#include "MapList.h"
#include "TempDir.h"
#include "WidgetTestHelpers.h"

namespace gravlok {
namespace {

// A file list over a map list of its own, as the browser has.
struct MapFileList {
    MapList maps;
    // Members are built in declaration order and each takes a reference to the one above, so maps,
    // contents and box must stay in this order.
    FileListContentsOf<MapList> contents{maps};
    FileListBox box{contents};
};

class FileListBoxTest : public testing::Test {
  protected:
    FileListBoxTest() {
        // Mixed case checks an order that ignores case; notes.txt, the hidden map and the
        // directory named sub.qvl must stay out of the list.
        for (const char* name : {"b.qvl", "C.QVL", "A.qvl", "notes.txt", ".hidden.qvl"}) {
            maps.Write(name, "");
        }
        std::filesystem::create_directory(maps / "sub.qvl");
        list.SetDirectory(QString::fromStdString(maps.Path()));
        // The height leaves empty space below the three rows, where a later test clicks at
        // (20,240).
        list.resize(145, 257);
        list.show();
    }
    TempDir maps;
    MapFileList files;
    MapList& contents = files.maps;
    FileListBox& list = files.box;
};

TEST_F(FileListBoxTest, ShowsTheMapsInOrderWithNothingSelected) {
    EXPECT_EQ(ItemTexts(list), (QStringList{"A.qvl", "b.qvl", "C.QVL"}));
    // A freshly read list selects nothing, and the map list reports an empty path.
    EXPECT_EQ(list.ItemIndex(), -1);
    EXPECT_EQ(contents.CurrentMapPath(), "");
}

TEST_F(FileListBoxTest, AClickSelectsArrowsMoveAndAClickBesideKeepsTheSelection) {
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CentreOf(list, 1));
    EXPECT_EQ(list.ItemIndex(), 1);
    EXPECT_EQ(contents.CurrentMapPath(), maps / "b.qvl");
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.ItemIndex(), 2);
    QTest::keyClick(&list, Qt::Key_Up);
    QTest::keyClick(&list, Qt::Key_Up);
    EXPECT_EQ(list.ItemIndex(), 0);
    // A click below the last row hits no item and keeps row 0.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(20, 240));
    EXPECT_EQ(list.ItemIndex(), 0);
}

TEST_F(FileListBoxTest, TheViewFollowsTheOwnersSteps) {
    // With nothing selected, the previous map wraps to the last one, row 2, and the next map from
    // there wraps to row 0; the view shows each only after ShowSelection.
    contents.SelectPreviousMap();
    list.ShowSelection();
    EXPECT_EQ(list.ItemIndex(), 2);
    EXPECT_EQ(SelectedRow(list), 2);
    contents.SelectNextMap();
    list.ShowSelection();
    EXPECT_EQ(list.ItemIndex(), 0);
    EXPECT_EQ(SelectedRow(list), 0);
    list.SetItemIndex(-1);
    EXPECT_EQ(SelectedRow(list), -1);
}

TEST_F(FileListBoxTest, ADoubleClickSelectsAndOpensInOneGo) {
    std::string opened;
    // The path is read while the signal runs, so it proves the selection was made before
    // OnDblClick.
    QObject::connect(&list, &FileListBox::OnDblClick, [&] { opened = contents.CurrentMapPath(); });
    DoubleClick(list.viewport(), Qt::LeftButton, CentreOf(list, 2));
    EXPECT_EQ(opened, maps / "C.QVL");
}

TEST_F(FileListBoxTest, TheUserMovesTheSelectionButCannotClearIt) {
    const struct {
        const char* name;
        std::function<void()> act;
    } cases[] = {
        {"Ctrl+click on the selected entry",
         [&] {
             QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier,
                               CentreOf(list, 1));
         }},
        {"Ctrl+Space", [&] { QTest::keyClick(&list, Qt::Key_Space, Qt::ControlModifier); }},
    };
    // Each case starts from row 1, and both acts must leave it selected.
    for (const auto& item : cases) {
        list.SetItemIndex(1);
        item.act();
        EXPECT_EQ(list.ItemIndex(), 1) << item.name;
        EXPECT_EQ(SelectedRow(list), 1) << item.name;
    }
    // Ctrl+click on another row still moves the selection.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, CentreOf(list, 2));
    EXPECT_EQ(list.ItemIndex(), 2);
}

TEST_F(FileListBoxTest, OnlyAnotherDirectoryClearsTheSelection) {
    list.SetItemIndex(1);
    // A trailing slash and sub.qvl/.. both name the shown directory, so the selection stays.
    list.SetDirectory(QString::fromStdString(maps.Path() + "/"));
    list.SetDirectory(QString::fromStdString(maps / "sub.qvl/.."));
    EXPECT_EQ(list.ItemIndex(), 1);
    list.SetDirectory(QString::fromStdString(maps / "sub.qvl"));
    EXPECT_EQ(list.ItemIndex(), -1);
}

TEST_F(FileListBoxTest, AFailedOpenKeepsTheListAndItsSelection) {
    // A link to /dev/zero, a FIFO, a plain file and a name that does not exist: none is a
    // directory, and each must throw without touching the list.
    std::filesystem::create_symlink("/dev/zero", maps / "zero");
    ASSERT_EQ(::mkfifo((maps / "pipe").c_str(), 0600), 0);
    list.SetItemIndex(1);
    for (const char* name : {"missing", "notes.txt", "zero", "pipe"}) {
        EXPECT_THROW(list.SetDirectory(QString::fromStdString(maps / name)), IoError) << name;
        EXPECT_EQ(list.Directory(), QString::fromStdString(maps.Path())) << name;
        EXPECT_EQ(ItemTexts(list), (QStringList{"A.qvl", "b.qvl", "C.QVL"})) << name;
        EXPECT_EQ(list.ItemIndex(), 1) << name;
    }
}

TEST_F(FileListBoxTest, FollowsTheDirectoryOnDiskInPlaceKeepingTheSelectedMap) {
    const struct {
        const char* name;
        std::function<void()> change;
        QStringList entries;
        int selected;  // the row of "b.qvl"
    } cases[] = {
        {"a map added before the selected one",
         [&] { maps.Write("a0.qvl", ""); },
         {"A.qvl", "a0.qvl", "b.qvl", "C.QVL"},
         2},
        {"a map removed before it",
         [&] { std::filesystem::remove(maps / "A.qvl"); },
         {"a0.qvl", "b.qvl", "C.QVL"},
         1},
        // Gone from the disk, the selected map stays until the selection moves.
        {"the selected map removed",
         [&] {
             // The selected map goes and another comes in the same step; b.qvl stays listed at row
             // 1.
             std::filesystem::remove(maps / "b.qvl");
             maps.Write("d.qvl", "");
         },
         {"a0.qvl", "b.qvl", "C.QVL", "d.qvl"},
         1},
    };
    // b.qvl is at row 1 before any change.
    list.SetItemIndex(1);
    // C.QVL moves from row 2 to 3 when a0.qvl arrives, then back to 2 after A.qvl goes and stays
    // there; a persistent index follows it only if rows are moved, not reset.
    const QPersistentModelIndex last = list.model()->index(2, 0);
    for (const auto& item : cases) {
        item.change();
        // The watcher reports changes asynchronously, so the test waits for the expected entries.
        EXPECT_TRUE(QTest::qWaitFor([&] { return ItemTexts(list) == item.entries; }))
            << item.name << ": " << ItemTexts(list).join(' ').toStdString();
        EXPECT_EQ(list.ItemIndex(), item.selected) << item.name;
        EXPECT_EQ(SelectedRow(list), item.selected) << item.name;
    }
    // Changed in place: the rows of the maps that stayed are the same rows, moved.
    EXPECT_EQ(last.row(), 2);
    // A click on another map takes the gone one out of the list.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CentreOf(list, 2));
    // Row 2 was C.QVL in a0, b, C, d; once the selection leaves b.qvl it drops out, and C.QVL
    // becomes row 1.
    EXPECT_EQ(ItemTexts(list), (QStringList{"a0.qvl", "C.QVL", "d.qvl"}));
    EXPECT_EQ(list.ItemIndex(), 1);
    EXPECT_EQ(SelectedRow(list), 1);
    EXPECT_EQ(contents.CurrentMapPath(), maps / "C.QVL");

    // A directory that has gone leaves the list as it was, and says nothing by itself.
    ErrorBoxRecorder errors;
    const QStringList before = ItemTexts(list);
    std::filesystem::rename(maps.Path(), maps.Path() + ".gone");
    // Three quiet times is enough for any refresh the rename would set off to have run.
    QTest::qWait(3 * ChangeWatch::QuietMs);
    EXPECT_EQ(ItemTexts(list), before);
    EXPECT_TRUE(errors.boxes.empty());
    // Made again under its name, it is read again whole; the selected map, not in it, stays.
    std::filesystem::create_directory(maps.Path());
    maps.Write("new.qvl", "");
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return ItemTexts(list) == QStringList({"C.QVL", "new.qvl"});
    })) << ItemTexts(list).join(' ').toStdString();
    // The kept C.QVL sorts before new.qvl and so is row 0.
    EXPECT_EQ(SelectedRow(list), 0);
    // The renamed directory is removed here as well.
    std::filesystem::remove_all(maps.Path() + ".gone");
}

class DirectoryListBoxTest : public testing::Test {
  protected:
    DirectoryListBoxTest() {
        for (const char* path : {"a/b/c", "a/b/D", "a/b/.hidden", "a/b/D/deeper"}) {
            std::filesystem::create_directories(root / path);
        }
        root.Write("a/b/D/one.qvl", "");
        // The file list is linked before the first SetDirectory so it follows from the start.
        directories.SetFileList(&files);
        directories.resize(145, 233);
        directories.show();
        directories.SetDirectory(Q(root / "a/b"));
    }
    static QString Q(const std::string& path) { return QString::fromStdString(path); }

    TempDir root;
    MapFileList fileList;
    FileListBox& files = fileList.box;
    DirectoryListBox directories;
};

TEST_F(DirectoryListBoxTest, ShowsThePathFromTheDrivesRootThenTheSubDirectories) {
    // The expected rows are the drive, each path component from it down to b, then b's
    // subdirectories with the hidden one left out and c before D, ignoring case.
    const QString drive = DriveOf(Q(root.Path()));
    QStringList expected{drive};
    expected += QDir(drive).relativeFilePath(Q(root / "a/b")).split(u'/');
    expected += QStringList{"c", "D"};
    EXPECT_EQ(ItemTexts(directories), expected);
    EXPECT_EQ(directories.currentItem()->text(), QStringLiteral("b"));
    EXPECT_EQ(files.Directory(), Q(root / "a/b"));
}

// Counts the folder icons asked for.
struct FolderIconCounter : QProxyStyle {
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override {
        asked += icon == SP_DirOpenIcon || icon == SP_DirClosedIcon;
        return QProxyStyle::standardIcon(icon, option, widget);
    }
    mutable int asked = 0;
};

TEST_F(DirectoryListBoxTest, AsksTheStyleForEachFolderIconOnce) {
    // Parented to the list so the style lives exactly as long as the widget that uses it.
    auto* style = new FolderIconCounter;
    style->setParent(&directories);
    directories.setStyle(style);
    directories.SetDirectory(Q(root / "a/b/D"));
    directories.SetDirectory(Q(root / "a/b"));
    ASSERT_GT(directories.count(), 4);
    // One open and one closed folder icon are asked for, though there are more than four items and
    // two directory changes, so the icons are reused.
    EXPECT_EQ(style->asked, 2);
}

TEST_F(DirectoryListBoxTest, DoubleClickOrEnterOpensAndTheFileListFollows) {
    // The last row is D, the second of b's two subdirectories.
    DoubleClick(directories.viewport(), Qt::LeftButton,
                CentreOf(directories, directories.count() - 1));
    // Opening happens asynchronously, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return directories.Directory() == Q(root / "a/b/D"); }));
    EXPECT_EQ(files.Directory(), Q(root / "a/b/D"));
    EXPECT_EQ(ItemTexts(files), QStringList{"one.qvl"});
    EXPECT_EQ(directories.item(directories.count() - 1)->text(), QStringLiteral("deeper"));

    // Back up to "a", two items above the current one.
    directories.setCurrentRow(directories.currentRow() - 2);
    QTest::keyClick(&directories, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return directories.Directory() == Q(root / "a"); }));
    EXPECT_EQ(files.Directory(), Q(root / "a"));
    EXPECT_EQ(ItemTexts(files), QStringList());
}

// Only the link to c leads to a directory; the link to /dev/zero, the broken link, the FIFO and
// the plain file stay out.
TEST_F(DirectoryListBoxTest, ListsOnlyWhatIsADirectoryOnceLinksAreFollowed) {
    std::filesystem::create_symlink("/dev/zero", root / "a/b/zero.qvl");
    std::filesystem::create_symlink(root / "a/b/c", root / "a/b/linked");
    std::filesystem::create_symlink(root / "nowhere", root / "a/b/broken");
    ASSERT_EQ(::mkfifo((root / "a/b/pipe").c_str(), 0600), 0);
    root.Write("a/b/file", "");
    // Opening a and then b again makes the list read b's new entries.
    directories.SetDirectory(Q(root / "a"));
    directories.SetDirectory(Q(root / "a/b"));
    const QStringList texts = ItemTexts(directories);
    // The subdirectories are the rows after the current one.
    EXPECT_EQ(texts.mid(directories.currentRow() + 1), (QStringList{"c", "D", "linked"}));
}

TEST_F(DirectoryListBoxTest, AFailedOpenLeavesTheListsAndTheDriveAsTheyWere) {
    DriveComboBox drives;
    drives.SetDirList(&directories);
    directories.SetDirectory(Q(root / "a/b/D"));
    files.SetItemIndex(0);
    std::filesystem::create_symlink("/dev/zero", root / "a/b/D/zero.qvl");
    ASSERT_EQ(::mkfifo((root / "a/b/D/pipe").c_str(), 0600), 0);
    root.Write("a/b/D/file", "");
    const QStringList tree = ItemTexts(directories);
    const QString drive = drives.Drive();
    const auto expectUnchanged = [&](const std::string& what) {
        EXPECT_EQ(directories.Directory(), Q(root / "a/b/D")) << what;
        EXPECT_EQ(ItemTexts(directories), tree) << what;
        EXPECT_EQ(directories.Drive(), drive) << what;
        EXPECT_EQ(drives.Drive(), drive) << what;
        EXPECT_EQ(files.Directory(), Q(root / "a/b/D")) << what;
        EXPECT_EQ(files.ItemIndex(), 0) << what;
    };
    for (const char* name : {"zero.qvl", "pipe", "file", "missing"}) {
        // Each name is a non-directory or does not exist, and the check after it covers both lists
        // and both drive readings.
        EXPECT_THROW(directories.SetDirectory(Q(root / "a/b/D/" + name)), IoError) << name;
        expectUnchanged(name);
    }
    // An unmounted drive throws too, and also leaves everything as it was.
    EXPECT_THROW(drives.SetDrive(QStringLiteral("/no/such/drive")), IoError);
    expectUnchanged("the drive");
}

TEST_F(DirectoryListBoxTest, ALinkToADirectoryElsewhereOpensUnderItsOwnPath) {
    // A link to a directory outside the temporary tree: the list keeps the link's path and drive
    // rather than the target's, and gives no ".." row.
    std::filesystem::create_symlink("/proc", root / "a/b/proc");
    directories.SetDirectory(Q(root / "a/b/proc"));
    EXPECT_EQ(directories.Drive(), DriveOf(Q(root.Path())));
    EXPECT_EQ(directories.currentItem()->text(), QStringLiteral("proc"));
    EXPECT_EQ(directories.currentItem()->data(DirectoryListBox::PathRole).toString(),
              Q(root / "a/b/proc"));
    EXPECT_FALSE(ItemTexts(directories).contains(QStringLiteral("..")));
}

TEST_F(DirectoryListBoxTest, ReopeningTheShownDirectoryChangesNothing) {
    directories.SetDirectory(Q(root / "a/b/D"));
    files.SetItemIndex(0);
    // Both paths name the directory already shown, so the file selection stays.
    directories.SetDirectory(Q(root / "a/b/D/"));
    directories.SetDirectory(Q(root / "a/b/D/deeper/.."));
    EXPECT_EQ(files.ItemIndex(), 0);
}

TEST_F(DirectoryListBoxTest, ADirectoryThatHasGoneFallsBackToItsNearestParentAfterTheBox) {
    const struct {
        const char* name;
        std::function<void()> act;
    } cases[] = {
        {"the list shown again",
         [&] {
             directories.hide();
             directories.show();
         }},
        {"Enter on the directory", [&] { QTest::keyClick(&directories, Qt::Key_Return); }},
        {"a double-click on the directory",
         [&] {
             DoubleClick(directories.viewport(), Qt::LeftButton,
                         CentreOf(directories, directories.currentRow()));
         }},
    };
    ErrorBoxRecorder errors;
    QString shownAtTheBox;
    // Records which directory is shown when the box appears; it is still the gone one, so falling
    // back comes after the box.
    errors.onBox = [&] { shownAtTheBox = directories.Directory(); };
    for (const auto& item : cases) {
        // Rebuilt each round, because the round before removed a/b.
        std::filesystem::create_directories(root / "a/b/D");
        root.Write("a/b/D/one.qvl", "");
        directories.SetDirectory(Q(root / "a/b/D"));
        files.SetItemIndex(0);
        // Removes D together with its parent b, so the nearest parent left is a.
        std::filesystem::remove_all(root / "a/b");
        errors.boxes.clear();
        item.act();
        ASSERT_TRUE(QTest::qWaitFor([&] { return directories.Directory() == Q(root / "a"); }))
            << item.name;
        // Exactly one box, with the stop ErrorText adds.
        EXPECT_EQ(errors.Texts(), std::vector<QString>{QStringLiteral("File not found.")})
            << item.name;
        EXPECT_EQ(shownAtTheBox, Q(root / "a/b/D")) << item.name;
        EXPECT_EQ(directories.currentItem()->text(), QStringLiteral("a")) << item.name;
        EXPECT_EQ(files.Directory(), Q(root / "a")) << item.name;
        // a exists, so a second call does not fall back and shows no further box.
        EXPECT_FALSE(directories.FallBackIfGone()) << item.name;
        EXPECT_EQ(errors.boxes.size(), 1u) << item.name;
    }
}

TEST(DriveComboBoxTest, ListsTheRootFirst) {
    DriveComboBox drives;
    ASSERT_GT(drives.count(), 0);
    EXPECT_EQ(drives.itemText(0), QStringLiteral("/"));
}

TEST(DriveComboBoxTest, OpensTheChosenDrivesRootAndFollowsTheDirectoryList) {
    TempDir somewhere;
    somewhere.Write("a.qvl", "");
    MapFileList fileList;
    FileListBox& files = fileList.box;
    DirectoryListBox directories;
    DriveComboBox drives;
    directories.SetFileList(&files);
    drives.SetDirList(&directories);
    const QString here = QString::fromStdString(somewhere.Path());
    directories.SetDirectory(here);
    files.SetItemIndex(0);
    EXPECT_EQ(drives.Drive(), DriveOf(here));
    // The drive shown already: nothing changes.
    drives.SetDrive(DriveOf(here));
    EXPECT_EQ(directories.Directory(), here);
    EXPECT_EQ(files.ItemIndex(), 0);
    // Another drive: its root, nothing selected.
    const QString other = DriveOf(here) == QStringLiteral("/") ? DriveOf(QStringLiteral("/proc"))
                                                               : QStringLiteral("/");
    ASSERT_NE(other, DriveOf(here));
    // Another drive opens its root and clears the file list's selection.
    drives.SetDrive(other);
    EXPECT_EQ(directories.Directory(), other);
    EXPECT_EQ(files.Directory(), other);
    EXPECT_EQ(files.ItemIndex(), -1);
}

}  // namespace
}  // namespace gravlok
