/*
 * Drives the map browser (Form2) and the viewer (Form1) through ViewerFixture, which also supplies
 * the maps directory with a.qvl, B.qvl and c.qvl, the Files() list and the errors record. The
 * tests check the browser's fixed layout, start-up, and opening a map by double-click, Enter, path
 * or drop, including how each failure appears. A failure shows up as a text in errors.boxes, which
 * the assertions compare whole. Several checks wait on the event loop, because some boxes and some
 * opens happen only once it runs. Tests that delete the windows rebuild them into the same global
 * pointers.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <memory>

#include "ConnectHandler.h"
#include "Drives.h"
#include "OrdinaryUser.h"
#include "PathDrop.h"
#include "ViewerFixture.h"
#include "WidgetTestHelpers.h"
#include "WindowColors.h"

namespace gravlok {
namespace {

// Pins the browser's title, size, position, single border and the system menu and minimize icons,
// then the geometry, colours and font that each of the three child controls must have.
TEST_F(ViewerFixture, BrowserIsDefinedAsItsWindowSays) {
    EXPECT_EQ(Form2->windowTitle(), QStringLiteral("Zizoziva FullScreen Map Browser"));
    EXPECT_EQ(Form2->size(), QSize(312, 272));
    EXPECT_EQ(Form2->pos(), QPoint(431, 244));
    EXPECT_EQ(Form2->GetBorderStyle(), BorderStyle::bsSingle);
    EXPECT_EQ(Form2->GetBorderIcons(), BorderIcon::biSystemMenu | BorderIcon::biMinimize);
    // Each control with its rectangle as x, y, width, height; the loop checks all three for the
    // same base colour, text colour and 8-point font.
    const struct {
        QWidget* control;
        QRect geometry;
    } controls[] = {
        {Form2->DriveComboBox1, {8, 8, 145, 19}},
        {Form2->DirectoryListBox1, {8, 32, 145, 233}},
        {Form2->FileListBox1, {160, 8, 145, 257}},
    };
    for (const auto& item : controls) {
        // The streamed class name tells which control failed, since the table rows have no names.
        EXPECT_EQ(item.control->geometry(), item.geometry)
            << item.control->metaObject()->className();
        EXPECT_EQ(item.control->palette().color(QPalette::Base), clBtnShadow);
        EXPECT_EQ(item.control->palette().color(QPalette::Text), clYellow);
        EXPECT_EQ(item.control->font().family(), QStringLiteral("MS Sans Serif"));
        EXPECT_EQ(item.control->font().pointSize(), 8);
    }
    // Shown first so that the views have laid out their rows before the row heights are read.
    Form2->show();
    EXPECT_EQ(Form2->DirectoryListBox1->visualItemRect(Form2->DirectoryListBox1->item(0)).height(),
              16);
    EXPECT_EQ(Form2->FileListBox1->visualRect(Form2->FileListBox1->model()->index(0, 0)).height(),
              13);
    // The file list filters on this mask, and the drive box points at the directory list, which
    // points at the file list; the last two checks pin that chain.
    EXPECT_EQ(Form2->FileListBox1->Mask(), QStringLiteral("*.qvl"));
    EXPECT_EQ(Form2->DriveComboBox1->DirList(), Form2->DirectoryListBox1);
    EXPECT_EQ(Form2->DirectoryListBox1->FileList(), Form2->FileListBox1);
}

// The listing sorts without regard to case, so B.qvl sits between a.qvl and c.qvl, and index -1
// means no row is selected at start-up.
TEST_F(ViewerFixture, StartUpMakesTheBrowserTheMainWindowWithTheWorkingDirectorysMaps) {
    EXPECT_EQ(App().MainForm(), Form2);
    const QString here = QString::fromStdString(maps.Path());
    EXPECT_EQ(Form2->DirectoryListBox1->Directory(), here);
    EXPECT_EQ(Files().Directory(), here);
    EXPECT_EQ(ItemTexts(Files()), (QStringList{"a.qvl", "B.qvl", "c.qvl"}));
    EXPECT_EQ(Files().ItemIndex(), -1);

    // The loop shows no window of its own accord; main shows the browser.
    bool browserShown = true;
    // Both flags start true, so a timer that never fired would fail the checks below.
    bool viewerShown = true;
    // Runs on the loop's first pass, reads visibility, then closes the browser; as the main window
    // its closing ends exec() with 0.
    QTimer::singleShot(0, Form2, [&] {
        browserShown = Form2->isVisible();
        viewerShown = Form1->isVisible();
        Form2->close();
    });
    EXPECT_EQ(App().exec(), 0);
    EXPECT_FALSE(browserShown);
    EXPECT_FALSE(viewerShown);
}

// Row 1 is B.qvl, whose cells are all '2'; the viewer's drawing surface is ready only after a
// later pass of the loop, hence the wait.
TEST_F(ViewerFixture, DoubleClickOnAMapOpensTheViewerWithIt) {
    Form2->show();
    DoubleClick(Files().viewport(), Qt::LeftButton, CentreOf(Files(), 1));
    EXPECT_EQ(Files().ItemIndex(), 1);
    EXPECT_TRUE(Form1->isVisible());
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_EQ(Form1->MapCells, Uniform('2'));
    EXPECT_TRUE(QTest::qWaitFor([] { return Form1->DXDraw->Initialized(); }));
    EXPECT_TRUE(errors.boxes.empty());
}

// c.qvl is removed after the listing was built, so row 2 still shows a file that is gone; the open
// fails and neither window changes.
TEST_F(ViewerFixture, AFailedOpenKeepsTheBrowser) {
    Form2->show();
    std::filesystem::remove(maps / "c.qvl");
    Files().SetItemIndex(2);
    DoubleClick(Files().viewport(), Qt::LeftButton, CentreOf(Files(), 2));
    EXPECT_EQ(errors.Texts(), std::vector<QString>{QStringLiteral("File not found.")});
    EXPECT_TRUE(Form2->isVisible());
    EXPECT_FALSE(Form1->isVisible());

    // Nothing selected: the empty path fails the same way.
    errors.boxes.clear();
    // With index -1 no file is current, so the handler opens an empty path.
    Files().SetItemIndex(-1);
    // Queued so that the handler runs inside the event loop, as a real double-click would, and its
    // box comes from there.
    QMetaObject::invokeMethod(
        Form2, [] { Form2->FileListBox1DblClick(); }, Qt::QueuedConnection);
    // ASSERT, so that the texts are not read before the box exists.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.boxes.empty(); }));
    EXPECT_EQ(errors.Texts(), std::vector<QString>{QStringLiteral("File not found.")});
    EXPECT_TRUE(Form2->isVisible());
}

// Return and keypad Enter both open the current row. Each case starts one row up and presses Down
// first, so the opened map is row from + 1: row 1 (B.qvl, '2') for Return and row 2 (c.qvl, '3')
// for keypad Enter.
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
        // The previous case left the viewer shown, so each case starts again from the browser.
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

// The subdirectory is deleted after its listing was shown, so opening x.qvl fails; the browser
// then moves up to the maps directory and lists its three maps again.
TEST_F(ViewerFixture, OpeningAMapInADirectoryThatHasGoneFallsBackToItsParent) {
    const QString here = QString::fromStdString(maps.Path());
    std::filesystem::create_directory(maps / "level");
    maps.Write("level/x.qvl", FullMap('1'));
    Form2->show();
    Form2->DirectoryListBox1->SetDirectory(QString::fromStdString(maps / "level"));
    Files().SetItemIndex(0);
    std::filesystem::remove_all(maps / "level");
    DoubleClick(Files().viewport(), Qt::LeftButton, CentreOf(Files(), 0));
    EXPECT_EQ(errors.Texts(), std::vector<QString>{QStringLiteral("File not found.")});
    EXPECT_TRUE(Form2->isVisible());
    EXPECT_FALSE(Form1->isVisible());
    EXPECT_EQ(Form2->DirectoryListBox1->Directory(), here);
    EXPECT_EQ(ItemTexts(Files()), (QStringList{"a.qvl", "B.qvl", "c.qvl"}));
}

// Rebuilds the browser whose working directory was deleted after being entered. The constructor
// falls back to the parent for the directory list, the drive box and the file list, and its box
// appears only once the loop runs.
TEST_F(ViewerFixture, StartInADeletedDirectoryFallsBackToItsParentWithTheBox) {
    const QString here = QString::fromStdString(maps.Path());
    // The old browser goes first, so that one browser exists when the new one is built.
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

// A map in another directory, and beside the maps what the file list does not hold.
class OpenPathTest : public ViewerFixture {
  protected:
    // Adds, beside the fixture's three maps, a map in a subdirectory and entries the file list
    // leaves out: a hidden map, a file outside the mask and a FIFO with a map's name.
    OpenPathTest() {
        std::filesystem::create_directory(maps / "level");
        maps.Write("level/x.qvl", FullMap('4'));
        maps.Write(".hidden.qvl", FullMap('4'));
        maps.Write("notes.txt", FullMap('4'));
        ::mkfifo((maps / "pipe.qvl").c_str(), 0644);
        // A name that is no valid UTF-8, beside the name it reads as.
        maps.Write("l\xFF.qvl", FullMap('5'));
        // The codes '5' and '6' tell which of the two byte-different names was actually opened.
        maps.Write("l\xEF\xBF\xBD.qvl", FullMap('6'));
    }
    std::string Path(const std::string& name) const { return maps / name; }
    static QString Q(const std::string& path) { return QString::fromStdString(path); }
    // Opens the path with its error in the box, as a connected handler has it.
    static void Open(const std::string& path) {
        try {
            Form2->OpenPath(path);
        } catch (...) {
            // Any exception from OpenPath becomes a box, so the tests read every failure as box
            // text.
            ReportHandlerException(std::current_exception());
        }
    }
    std::string Here() const { return maps.Path(); }
};

// Each case starts with the browser on the maps directory and the viewer shown. A map opens the
// viewer, with its directory listed and its path current. A directory brings back the browser with
// nothing current, an empty CurrentMapPath. 'B.qvl' resolves against the working directory. The
// name that is no valid UTF-8 opens the '5' file, so its bytes are kept as they are.
TEST_F(OpenPathTest, OpensAMapInTheViewerAndADirectoryInTheBrowser) {
    const struct {
        const char* name;
        std::string path;
        std::string directory;
        std::string selected;
        char code;  // the map's code byte; 0 for a directory, which shows in the browser
    } cases[] = {
        {"a map elsewhere", Path("level/x.qvl"), maps / "level", maps / "level/x.qvl", '4'},
        {"a map of the directory shown", Path("c.qvl"), Here(), maps / "c.qvl", '3'},
        {"a directory", Path("level"), maps / "level", "", 0},
        {"a relative path", "B.qvl", Here(), maps / "B.qvl", '2'},
        {"a name that is no valid UTF-8", Path("l\xFF.qvl"), Here(), maps / "l\xFF.qvl", '5'},
    };
    for (const auto& item : cases) {
        Form2->DirectoryListBox1->SetDirectory(QString::fromStdString(Here()));
        Files().SetItemIndex(0);
        // Opening a directory from the viewer goes back to the browser.
        Form2->hide();
        Form1->show();
        Open(item.path);
        // A code of 0 marks the directory case.
        const bool viewer = item.code != 0;
        EXPECT_EQ(Form1->isVisible(), viewer) << item.name;
        EXPECT_EQ(Form2->isVisible(), !viewer) << item.name;
        EXPECT_EQ(Form2->MapList.Directory(), item.directory) << item.name;
        EXPECT_EQ(Form2->CurrentMapPath(), item.selected) << item.name;
        if (viewer) {
            EXPECT_EQ(Form1->MapCells, Uniform(item.code)) << item.name;
        }
    }
    EXPECT_TRUE(errors.boxes.empty());
}

// Each path is refused with a box that quotes the full path and gives the reason, and the browser
// keeps its directory and its row 1 selection. A missing map and a map in a missing directory get
// the same text.
TEST_F(OpenPathTest, WhatTheListWouldNotHoldIsNamedWithWhyAndChangesNothing) {
    const struct {
        const char* name;
        QString message;
    } cases[] = {
        {".hidden.qvl", " is a hidden file."},
        {"notes.txt", " is not a map file: its name does not match *.qvl."},
        {"pipe.qvl", " is a FIFO, not a map file."},
        {"missing.qvl", ": File not found."},
        {"missing/x.qvl", ": File not found."},
    };
    Form2->show();
    Files().SetItemIndex(1);
    for (const auto& item : cases) {
        errors.boxes.clear();
        Open(Path(item.name));
        EXPECT_EQ(errors.Texts(),
                  std::vector<QString>{u'"' + Q(Path(item.name)) + u'"' + item.message});
        EXPECT_TRUE(Form2->isVisible()) << item.name;
        EXPECT_FALSE(Form1->isVisible()) << item.name;
        EXPECT_EQ(Form2->MapList.Directory(), Here()) << item.name;
        EXPECT_EQ(Files().ItemIndex(), 1) << item.name;
    }
}

// Start-up is two steps: CreateWindows builds both windows in the directory that StartDirectoryFor
// derives from the path, and ShowFirstWindow then shows either the viewer or the browser.
TEST_F(OpenPathTest, TheFirstWindowIsTheBrowserOrTheViewerOnTheNamedMap) {
    const struct {
        const char* name;
        std::string path;
        bool viewer;
        const char* box;  // "" for none
    } cases[] = {
        {"nothing named", {}, false, ""},
        {"a directory", Path("level"), false, ""},
        {"a map", Path("level/x.qvl"), true, ""},
        {"a file that is no map", Path("notes.txt"), false,
         " is not a map file: its name does not match *.qvl."},
    };
    for (const auto& item : cases) {
        delete Form1;
        delete Form2;
        errors.boxes.clear();
        // Both windows were deleted above, so this rebuilds Form1 and Form2 for the case.
        CreateWindows(App(), StartDirectoryFor(item.path));
        ShowFirstWindow(item.path);
        EXPECT_EQ(Form1->isVisible(), item.viewer) << item.name;
        EXPECT_EQ(Form2->isVisible(), !item.viewer) << item.name;
        // A non-empty text means that case expects a box.
        if (*item.box != '\0') {
            // The box waits for the event loop, as nothing may open while windows are built.
            EXPECT_TRUE(errors.boxes.empty()) << item.name;
            EXPECT_TRUE(QTest::qWaitFor([&] { return !errors.boxes.empty(); })) << item.name;
            EXPECT_EQ(errors.Texts(), std::vector<QString>{u'"' + Q(item.path) + u'"' +
                                                           QString::fromUtf8(item.box)});
        } else {
            EXPECT_TRUE(errors.boxes.empty()) << item.name;
        }
    }
    // No path gives the working directory, a directory gives itself, and a map gives its own
    // directory; a map whose directory is missing also falls back to the working directory.
    EXPECT_EQ(StartDirectoryFor({}), QString::fromStdString(Here()));
    EXPECT_EQ(StartDirectoryFor(Path("level")), Q(Path("level")));
    EXPECT_EQ(StartDirectoryFor(Path("level/x.qvl")), Q(Path("level")));
    EXPECT_EQ(StartDirectoryFor(Path("missing/x.qvl")), QString::fromStdString(Here()));
}

// With a subdirectory that an ordinary user cannot read, both a map inside it and the directory
// itself give one 'File access denied.' box, and the browser shows the maps directory.
TEST_F(OpenPathTest, APathThatMayNotBeReadGivesOneBoxNamingIt) {
    std::filesystem::create_directory(maps / "locked");
    maps.Write("locked/x.qvl", FullMap('4'));
    // The maps' directory open to everyone, the one inside it to no one.
    std::filesystem::permissions(maps.Path(), std::filesystem::perms(0755));
    std::filesystem::permissions(maps / "locked", std::filesystem::perms::none);
    for (const std::string& path : {Path("locked/x.qvl"), Path("locked")}) {
        delete Form1;
        delete Form2;
        errors.boxes.clear();
        {
            // The user object lives only while the windows are built and the first one is chosen;
            // the box is awaited after its scope ends.
            const OrdinaryUser user;
            CreateWindows(App(), StartDirectoryFor(path));
            ShowFirstWindow(path);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.boxes.empty(); })) << path;
        // Both would have been shown by now: each waits only for the event loop.
        QCoreApplication::processEvents();
        EXPECT_EQ(errors.Texts(),
                  std::vector<QString>{u'"' + Q(path) + QStringLiteral("\": File access denied.")})
            << path;
        EXPECT_TRUE(Form2->isVisible()) << path;
        EXPECT_FALSE(Form1->isVisible()) << path;
        EXPECT_EQ(Form2->MapList.Directory(), Here()) << path;
    }
    // Gives the owner access back, without which the directory's contents could not be listed or
    // removed.
    std::filesystem::permissions(maps / "locked", std::filesystem::perms::owner_all);
}

// A drop's URI list, one line for each address.
QByteArray UriList(const std::vector<std::string>& uris) {
    // Every line, the last one too, ends in CRLF; an empty vector gives an empty list.
    QByteArray list;
    for (const std::string& uri : uris) {
        list += QByteArray::fromStdString(uri) + "\r\n";
    }
    return list;
}

std::string FileUri(const std::string& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path)).toEncoded().toStdString();
}

// Several addresses dropped at once. Among maps alone the first one opens the viewer, and entries
// that are no openable map are skipped without a box. When a directory is dropped, it opens in the
// browser even after a map; a dropped map inside it becomes the current one, while a map outside
// it leaves the current path as the directory alone sets it.
TEST_F(OpenPathTest, ADropOfSeveralOpensTheFirstMapOrDirectory) {
    // A second map in level, so that opening level by itself has more than one map to choose as
    // current.
    maps.Write("level/w.qvl", FullMap('7'));
    Form2->OpenPath(Path("level"));
    const std::string levelAlone = Form2->CurrentMapPath();  // what a directory alone selects
    const struct {
        const char* name;
        std::vector<std::string> uris;
        std::string directory;
        std::string selected;
        char code;  // the map's code byte; 0 where the browser shows
    } cases[] = {
        {"two maps", {FileUri(Path("c.qvl")), FileUri(Path("a.qvl"))}, Here(), Path("c.qvl"), '3'},
        {"what is no map, then maps",
         {FileUri(Path("notes.txt")), "https://example.org/a.qvl", FileUri(Path(".hidden.qvl")),
          FileUri(Path("level/x.qvl")), FileUri(Path("a.qvl"))},
         maps / "level",
         Path("level/x.qvl"),
         '4'},
        {"a directory and a map in it",
         {FileUri(Path("a.qvl")), FileUri(Path("level")) + "/", FileUri(Path("level/x.qvl"))},
         maps / "level",
         Path("level/x.qvl"),
         0},
        {"a directory and maps beside it",
         {FileUri(Path("level")), FileUri(Path("a.qvl"))},
         maps / "level",
         levelAlone,
         0},
        {"a file URI naming this machine",
         {"file://localhost" + Path("B.qvl")},
         Here(),
         Path("B.qvl"),
         '2'},
    };
    for (const auto& item : cases) {
        Form1->hide();
        // Each case starts from the maps directory with row 0 selected and the viewer hidden.
        Form2->OpenPath(Here());
        Files().SetItemIndex(0);
        Form2->OpenDropped(item.uris);
        const bool viewer = item.code != 0;
        EXPECT_EQ(Form1->isVisible(), viewer) << item.name;
        EXPECT_EQ(Form2->isVisible(), !viewer) << item.name;
        EXPECT_EQ(Form2->MapList.Directory(), item.directory) << item.name;
        EXPECT_EQ(Form2->CurrentMapPath(), item.selected) << item.name;
        if (viewer) {
            EXPECT_EQ(Form1->MapCells, Uniform(item.code)) << item.name;
        }
    }
    EXPECT_TRUE(errors.boxes.empty());
}

// When no dropped address can be opened, only the first address gets a box, whatever follows it.
// An address that is refused as a URI is quoted as given, while a file that is no map, or is gone,
// is quoted as its decoded local path.
TEST_F(OpenPathTest, ADropOfNothingToOpenSaysWhyForTheFirstAddress) {
    const struct {
        const char* name;
        std::vector<std::string> uris;
        QString message;
    } cases[] = {
        {"a web address",
         {"https://example.org/a.qvl", FileUri(Path("notes.txt"))},
         "\"https://example.org/a.qvl\" is not a local file."},
        {"a file on another host",
         {"file://elsewhere.example.org/d/a.qvl"},
         "\"file://elsewhere.example.org/d/a.qvl\" is not a local file."},
        {"an encoded '/', which would lead elsewhere",
         {FileUri(Path("level")) + "%2Fx.qvl"},
         u'"' + Q(FileUri(Path("level"))) + "%2Fx.qvl\" holds an encoded '/'."},
        {"a file that is no map",
         {FileUri(Path("notes.txt")), "smb://server/share/a.qvl"},
         u'"' + Q(Path("notes.txt")) + "\" is not a map file: its name does not match *.qvl."},
        {"a map that is gone",
         {FileUri(Path("gone.qvl"))},
         u'"' + Q(Path("gone.qvl")) + "\": File not found."},
    };
    Form2->show();
    Files().SetItemIndex(1);
    for (const auto& item : cases) {
        errors.boxes.clear();
        try {
            Form2->OpenDropped(item.uris);
        } catch (...) {
            ReportHandlerException(std::current_exception());
        }
        EXPECT_EQ(errors.Texts(), std::vector<QString>{item.message}) << item.name;
        EXPECT_TRUE(Form2->isVisible()) << item.name;
        EXPECT_FALSE(Form1->isVisible()) << item.name;
        EXPECT_EQ(Files().ItemIndex(), 1) << item.name;
    }
}

TEST_F(OpenPathTest, ADropOnEitherWindowOpensWhatIsDropped) {
    // Sends drag-enter, and the drop only if drag-enter was accepted; the result is true only when
    // both were accepted.
    const auto drop = [](QWidget* window, const QMimeData& data) {
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(window, &enter);
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        if (enter.isAccepted()) {
            QApplication::sendEvent(window, &dropped);
        }
        return enter.isAccepted() && dropped.isAccepted();
    };
    const auto uriList = [](const QByteArray& list) {
        auto data = std::make_unique<QMimeData>();
        data->setData(QStringLiteral("text/uri-list"), list);
        return data;
    };
    Form2->show();
    // A URI list may hold comment lines.
    ASSERT_TRUE(
        drop(Form2, *uriList("# dropped from a file manager\r\n" +
                             UriList({FileUri(Path("level/x.qvl")), FileUri(Path("a.qvl"))}))));
    // The map opens once the drop is over.
    EXPECT_FALSE(Form1->isVisible());
    // The open happens only after the drop handler has returned, so the viewer appears on a later
    // pass of the loop.
    EXPECT_TRUE(QTest::qWaitFor([] { return Form1->isVisible(); }));
    EXPECT_EQ(Form1->MapCells, Uniform('4'));

    // A directory dropped on the viewer switches back to the browser on that directory.
    ASSERT_TRUE(drop(Form1, *uriList(UriList({FileUri(Path("level"))}))));
    EXPECT_TRUE(QTest::qWaitFor([] { return Form2->isVisible(); }));
    EXPECT_FALSE(Form1->isVisible());
    EXPECT_EQ(Form2->MapList.Directory(), maps / "level");

    // An address that is no local file is taken, for the box to say so.
    ASSERT_TRUE(drop(Form2, *uriList("https://example.org/a.qvl\n")));
    // The drop is accepted, but its box comes from the loop afterwards.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !errors.boxes.empty(); }));
    EXPECT_EQ(errors.Texts(),
              std::vector<QString>{"\"https://example.org/a.qvl\" is not a local file."});

    // What carries no address is no drop for a window of files.
    QMimeData text;
    text.setText(QStringLiteral("a.qvl"));
    // Plain text without a URI list is turned away at drag-enter.
    EXPECT_FALSE(drop(Form2, text));
    EXPECT_FALSE(drop(Form2, *uriList("# nothing but a comment\r\n")));
    // A name that is no valid UTF-8 stays the bytes its address encodes.
    EXPECT_EQ(DroppedUris(*uriList("file:///maps/l%E9vel%FF.qvl\r\n")),
              std::vector<std::string>{"file:///maps/l%E9vel%FF.qvl"});
    // Only the web-address drop made a box; the drops that were turned away made none.
    EXPECT_EQ(errors.boxes.size(), 1U);
}

// Runs the loop twice: once the viewer opens map 0 and Escape closes it, once the browser is
// closed. Each run must end with 0 before the watchdog fires and leave both windows hidden.
TEST_F(ViewerFixture, ClosingEitherWindowEndsTheProgram) {
    for (const bool closeViewer : {true, false}) {
        QTimer::singleShot(0, Form2, [&] {
            if (closeViewer) {
                OpenMap(0);
                QTest::keyClick(Form1, Qt::Key_Escape);
            } else {
                Form2->close();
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
