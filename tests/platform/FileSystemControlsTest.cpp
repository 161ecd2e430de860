#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>
#include <filesystem>

#include "DirectoryListBox.h"
#include "DriveComboBox.h"
#include "Drives.h"
#include "FileListBox.h"
#include "IoError.h"
#include "MapList.h"
#include "TempDir.h"
#include "WidgetTestHelpers.h"

namespace gravlok {
namespace {

QPoint CentreOf(const QListWidget& list, int row) {
    return list.visualItemRect(list.item(row)).center();
}

int SelectedRow(const QListWidget& list) {
    const auto selected = list.selectedItems();
    return selected.isEmpty() ? -1 : list.row(selected.first());
}

// A file list over a map list of its own, as the browser has.
struct MapFileList {
    MapList maps;
    FileListContentsOf<MapList> contents{maps};
    FileListBox box{contents};
};

class FileListBoxTest : public testing::Test {
  protected:
    FileListBoxTest() {
        for (const char* name : {"b.qvl", "C.QVL", "A.qvl", "notes.txt", ".hidden.qvl"}) {
            maps.Write(name, "");
        }
        std::filesystem::create_directory(maps / "sub.qvl");
        list.SetDirectory(QString::fromStdString(maps.Path()));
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
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(20, 240));
    EXPECT_EQ(list.ItemIndex(), 0);
}

TEST_F(FileListBoxTest, TheViewFollowsTheOwnersSteps) {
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
    list.OnDblClick = [&] { opened = contents.CurrentMapPath(); };
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, CentreOf(list, 2));
    EXPECT_EQ(opened, maps / "C.QVL");
}

TEST_F(FileListBoxTest, AnUnreadableDirectoryLeavesTheListEmptyAndThrows) {
    list.SetItemIndex(1);
    EXPECT_THROW(list.SetDirectory(QString::fromStdString(maps / "missing")), IoError);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.ItemIndex(), -1);
}

class DirectoryListBoxTest : public testing::Test {
  protected:
    DirectoryListBoxTest() {
        for (const char* path : {"a/b/c", "a/b/D", "a/b/.hidden", "a/b/D/deeper"}) {
            std::filesystem::create_directories(root / path);
        }
        root.Write("a/b/D/one.qvl", "");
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
    const QString drive = DriveOf(Q(root.Path()));
    QStringList expected{drive};
    expected += QDir(drive).relativeFilePath(Q(root / "a/b")).split(u'/');
    expected += QStringList{"c", "D"};
    EXPECT_EQ(ItemTexts(directories), expected);
    EXPECT_EQ(directories.currentItem()->text(), QStringLiteral("b"));
    EXPECT_EQ(files.Directory(), Q(root / "a/b"));
}

TEST_F(DirectoryListBoxTest, DoubleClickOrEnterOpensAndTheFileListFollows) {
    QTest::mouseDClick(directories.viewport(), Qt::LeftButton, {},
                       CentreOf(directories, directories.count() - 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return directories.Directory() == Q(root / "a/b/D"); }));
    EXPECT_EQ(files.Directory(), Q(root / "a/b/D"));
    EXPECT_EQ(ItemTexts(files), QStringList{"one.qvl"});
    EXPECT_EQ(directories.item(directories.count() - 1)->text(), QStringLiteral("deeper"));

    // Back up to "a", two items above the current one.
    directories.setCurrentRow(directories.currentRow() - 2);
    QTest::keyClick(&directories, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return directories.Directory() == Q(root / "a"); }));
    EXPECT_EQ(files.Directory(), Q(root / "a"));
    EXPECT_EQ(files.count(), 0);
}

TEST(DriveComboBoxTest, ListsTheRootFirst) {
    DriveComboBox drives;
    ASSERT_GT(drives.count(), 0);
    EXPECT_EQ(drives.itemText(0), QStringLiteral("/"));
}

TEST(DriveComboBoxTest, OpensTheChosenDrivesRootAndFollowsTheDirectoryList) {
    TempDir somewhere;
    MapFileList fileList;
    FileListBox& files = fileList.box;
    DirectoryListBox directories;
    DriveComboBox drives;
    directories.SetFileList(&files);
    drives.SetDirList(&directories);
    directories.SetDirectory(QString::fromStdString(somewhere.Path()));
    EXPECT_EQ(drives.Drive(), DriveOf(QString::fromStdString(somewhere.Path())));
    drives.SetDrive(QStringLiteral("/"));
    EXPECT_EQ(directories.Directory(), QStringLiteral("/"));
    EXPECT_EQ(files.Directory(), QStringLiteral("/"));
}

}  // namespace
}  // namespace gravlok
