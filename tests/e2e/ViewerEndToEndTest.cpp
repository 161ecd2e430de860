#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <thread>

#include "Await.h"
#include "CellDescription.h"
#include "DXDraw.h"
#include "DragSource.h"
#include "ErrorBoxReference.h"
#include "ExpectedPictures.h"
#include "FixtureMap.h"
#include "Frame.h"
#include "HeldStill.h"
#include "MapReader.h"
#include "PictureCheck.h"
#include "ScreenGrab.h"
#include "TileCodes.h"
#include "ToolTipReference.h"
#include "ViewerDriver.h"
#include "XSession.h"

namespace gravlok::e2e {

namespace {

// Larger than the viewer's full-screen mode of 640 x 480 in both directions and not a multiple
// of it, so full screen must scale by a whole number and centre with black around.
const QSize ScreenSize{1400, 1050};
const QString MissingFileMessage = "File not found.";

// Longer than the one second after which a running timer measures its frame rate again, so a
// viewer that went on drawing while paused would be seen changing the overlay's rate.
constexpr std::chrono::seconds PauseObservation{2};
// How long the viewer is held still before it pauses. Its first frame after the stall counts at
// most 9 frames over the whole stall: up to 4 carried over the pause when xlogo took the focus
// (the count goes on over a pause), the 4 since the measurement before, and itself. At most 2.
constexpr std::chrono::seconds Stall{4};
constexpr int MaxRateAfterStall = 2;
// What a running timer shows at one tick every 200 ms: 5, or 4 when the machine is slow.
constexpr std::array RunningRates{4, 5};
// The highest rate the overlay is read for; just after a pause it can count more than 5.
constexpr int MaxReadRate = 10;
constexpr std::chrono::seconds ExitTimeout{10};

// The grid before the first load: tile 0 everywhere.
FixtureMap FreshGrid() {
    return {std::vector<std::string>(MapHeight, std::string(MapWidth, char(TileCodes[0])))};
}

class ViewerEndToEnd : public ::testing::Test {
  protected:
    // The directory the program starts in, listed by the browser in this order (by name, without
    // regard to case); beside them lie files that are not maps.
    struct ListedMap {
        QString name;
        FixtureMap map;
    };

    explicit ViewerEndToEnd(QSize screen = ScreenSize)
        : session_{screen},
          maps_{{"alpha.qvl", FixtureMap::Patterned(1, MapHeight, MapWidth)},
                {"Bravo.qvl", FixtureMap::Patterned(2, 10, 20)},
                {"charlie.qvl", FixtureMap::Patterned(3, MapHeight, MapWidth)},
                {"delta.qvl", FixtureMap::Patterned(4, MapHeight, MapWidth)},
                {"Echo.QVL", FixtureMap::Patterned(5, MapHeight, MapWidth)}} {}

    void SetUp() override {
        ASSERT_TRUE(mapDirectory_.isValid());
        for (const ListedMap& listed : maps_) {
            WriteMap(listed.name, listed.map);
        }
        WriteMap("notes.txt", FixtureMap::Patterned(6, MapHeight, MapWidth));
        WriteMap(".hidden.qvl", FixtureMap::Patterned(7, MapHeight, MapWidth));
        QDir(mapDirectory_.path()).mkdir("folder.qvl");
        QDir().mkpath(session_.ScratchPath("expected"));
        viewer_ = std::make_unique<ViewerDriver>(session_, mapDirectory_.path());
    }

    void TearDown() override {
        if (HasFailure() && viewer_) {
            std::cout << "The program wrote:\n" << viewer_->Log().toStdString() << std::endl;
        }
    }

    void WriteMap(const QString& name, const FixtureMap& map) {
        WriteFile(QDir(mapDirectory_.path()).filePath(name), map);
    }
    // Writes the map into the file at the path, in place (the file keeps its inode).
    static void WriteFile(const QString& path, const FixtureMap& map) {
        QFile file(path);
        const std::string bytes = map.FileBytes();
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())),
                  static_cast<qint64>(bytes.size()));
    }

    const Desktop& Screen() const { return viewer_->Screen(); }

    QString PathOf(const QString& name) const { return QDir(mapDirectory_.path()).filePath(name); }

    // Ends the program started for the test and starts it again with the arguments.
    void RestartWith(const QStringList& arguments) {
        viewer_.reset();
        viewer_ = std::make_unique<ViewerDriver>(session_, mapDirectory_.path(), arguments);
    }

    // Saves the map over the file as editors that write a new file and rename it do.
    void SaveByRenaming(const QString& name, const FixtureMap& map) {
        const QString temporary = "." + name + ".swp";
        WriteMap(temporary, map);
        ASSERT_EQ(std::rename(PathOf(temporary).toLocal8Bit().constData(),
                              PathOf(name).toLocal8Bit().constData()),
                  0);
    }

    // A window of the program besides `other`, such as its error box; waits for it.
    std::optional<WindowId> AwaitOtherWindow(WindowId other) {
        std::optional<WindowId> found;
        Await([&] {
            for (WindowId window : Screen().VisibleWindows(".", viewer_->Process().Pid())) {
                if (window != other) {
                    found = window;
                }
            }
            return found.has_value();
        });
        return found;
    }

    QImage Expected(const FixtureMap& grid) { return expected_.Of(grid); }

    // The toolkit's standard error box with the program's caption and the text, shown by the
    // test program itself and closed again, as its client area looks once painted; null (with
    // a failure) when it did not paint.
    QImage ReferenceErrorBox(const QString& text) {
        ChildProcess box(QCoreApplication::applicationFilePath(),
                         {ShowErrorBoxSwitch, ViewerTitle, text}, session_.Environment());
        std::optional<WindowId> boxWindow;
        Await([&] {
            const auto windows = Screen().VisibleWindows(".", box.Pid());
            if (!windows.empty()) {
                boxWindow = windows.front();
            }
            return boxWindow.has_value();
        });
        if (!boxWindow) {
            ADD_FAILURE() << "the reference error box did not appear";
            return {};
        }
        viewer_->AwaitActive(*boxWindow);
        // Painted once two screenshots a moment apart agree and show more than one colour.
        QImage reference;
        QImage previous;
        const bool painted = Await([&] {
            reference = Screen().Screenshot().copy(Screen().ClientRect(*boxWindow));
            const bool settled =
                reference == previous && !reference.isNull() &&
                CountOtherThan(reference, reference.rect(), reference.pixel(0, 0)) > 0;
            previous = reference;
            return settled;
        });
        Screen().PressKeys("Return");
        EXPECT_TRUE(box.WaitForExit(ExitTimeout));
        if (!painted) {
            ADD_FAILURE() << "the reference error box did not paint";
            return {};
        }
        return reference;
    }

    // Waits for the program's error box over the window and for it to look like the reference;
    // the box, or nothing (with a failure) when none appeared.
    std::optional<WindowId> ExpectErrorBox(WindowId over, const QImage& reference,
                                           const std::string& when) {
        const std::optional<WindowId> box = AwaitOtherWindow(over);
        if (!box) {
            ADD_FAILURE() << when << ": no error box appeared";
            return box;
        }
        EXPECT_EQ(Screen().Caption(*box), ViewerTitle) << when;
        // A freshly mapped box is black until it has painted.
        QImage shown;
        EXPECT_TRUE(Await([&] {
            shown = Screen().Screenshot().copy(Screen().ClientRect(*box));
            return shown == reference;
        })) << when
            << ": the error box, " << shown.width() << " x " << shown.height()
            << ", is not the standard one with its text";
        return box;
    }

    void ExpectPicture(WindowId viewer, const FixtureMap& grid, const std::string& when) {
        QString why;
        EXPECT_TRUE(viewer_->AwaitPicture(viewer, Expected(grid), &why))
            << when << ": " << why.toStdString();
    }

    // Opens the map at the position in the browser's list and waits until the viewer shows
    // what the grid then holds.
    WindowId OpenFromBrowser(int position) {
        viewer_->DoubleClickMapInBrowser(position);
        const WindowId viewer = viewer_->AwaitViewer();
        viewer_->AwaitActive(viewer);
        grid_ = grid_.OverlaidBy(maps_[static_cast<std::size_t>(position)].map);
        ExpectPicture(
            viewer, grid_,
            "after opening " + maps_[static_cast<std::size_t>(position)].name.toStdString());
        return viewer;
    }

    void ClickBrowserButton(WindowId viewer) {
        Screen().Click(Screen().ClientRect(viewer).topLeft() + BrowserButtonCentre);
        EXPECT_TRUE(viewer_->AwaitGone(viewer)) << "the viewer stayed on the screen";
    }

    QString MapPath(const QString& name) const { return QDir(mapDirectory_.path()).filePath(name); }

    // The process's first tooltip as it is on the screen now; null when it shows none.
    QImage ToolTipOnScreen(qint64 pid) const {
        const std::vector<WindowId> tips = Screen().ToolTipWindows(pid);
        return tips.empty() ? QImage()
                            : Screen().Screenshot().copy(Screen().ClientRect(tips.front()));
    }

    // The toolkit's standard tooltip with the text, shown by the test program itself, once it
    // has painted: two screenshots a moment apart agree and show more than one colour.
    QImage ReferenceToolTip(const std::string& text) {
        ChildProcess reference(QCoreApplication::applicationFilePath(),
                               {ShowToolTipSwitch, QString::fromStdString(text)},
                               session_.Environment());
        QImage tip;
        QImage previous;
        const bool painted = Await([&] {
            tip = ToolTipOnScreen(reference.Pid());
            const bool settled = !tip.isNull() && tip == previous &&
                                 CountOtherThan(tip, tip.rect(), tip.pixel(0, 0)) > 0;
            previous = tip;
            return settled;
        });
        reference.Stop();
        return painted ? tip : QImage();
    }

    // Rests the mouse on the point as a hand does, moving it by a pixel now and then, until the
    // program's tooltip is the reference; *shown is the last one seen. The toolkit shows a
    // tooltip only when the window is active as the mouse comes to rest, and a window the
    // system was slow to call active gets its tooltip at the next move.
    bool AwaitToolTip(QPoint point, const QImage& reference, QImage* shown) {
        constexpr std::chrono::milliseconds RestMs{1500};
        auto moved = std::chrono::steady_clock::now() - RestMs;
        int side = 0;
        return Await([&] {
            if (std::chrono::steady_clock::now() - moved >= RestMs) {
                side ^= 1;
                Screen().MoveMouse(point + QPoint(side, 0));
                moved = std::chrono::steady_clock::now();
            }
            *shown = ToolTipOnScreen(viewer_->Process().Pid());
            return *shown == reference;
        });
    }

    // The picture on the clipboard once there is one; null when none came.
    QImage AwaitClipboardPicture() const {
        QImage copied;
        Await([&] {
            const std::optional<QByteArray> png = Screen().Clipboard("image/png");
            copied = png ? QImage::fromData(*png, "PNG") : QImage();
            return !copied.isNull();
        });
        return copied;
    }

    QString FileUri(const QString& name) const {
        return QUrl::fromLocalFile(PathOf(name)).toString();
    }

    // Drags the URI list from the tests' file manager onto the screen point and lets it go
    // there. The file manager runs on until the next drag or the test's end, for the drop to
    // read its data.
    void DropFromFileManager(const QString& uris, QPoint onto) {
        fileManager_ = StartDragSource(session_, uris, {1200, 100});
        std::optional<WindowId> source;
        Await([&] {
            const auto windows = Screen().VisibleWindows(QString("^%1$").arg(DragSourceCaption),
                                                         fileManager_->Pid());
            if (!windows.empty()) {
                source = windows.front();
            }
            return source.has_value();
        });
        if (!source) {
            throw std::runtime_error("the drag source did not appear");
        }
        viewer_->AwaitActive(*source);
        Screen().Drag(Screen().ClientRect(*source).center(), onto);
    }

    bool AwaitCaption(WindowId window, const QString& caption) {
        return Await([&] { return Screen().Caption(window) == caption; });
    }

    XSession session_{ScreenSize};
    QTemporaryDir mapDirectory_;
    ExpectedPictures expected_{session_.ScratchPath("expected")};
    std::vector<ListedMap> maps_;
    FixtureMap grid_ = FreshGrid();
    std::unique_ptr<ViewerDriver> viewer_;
    std::unique_ptr<ChildProcess> fileManager_;
};

TEST_F(ViewerEndToEnd, StartShowsOnlyTheBrowserListingTheMapsInOrder) {
    const WindowId browser = viewer_->AwaitBrowser();
    const QRect client = Screen().ClientRect(browser);
    EXPECT_EQ(client.size(), BrowserClientSize);
    EXPECT_TRUE(Screen().VisibleWindows(ViewerPattern, viewer_->Process().Pid()).empty())
        << "the viewer window is on the screen at start";

    // The root window is black: anything else outside the browser's frame is another window.
    const QRect frame = client.marginsAdded(Screen().FrameExtents(browser));
    const QImage screen = Screen().Screenshot();
    int foreign = 0;
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            foreign += !frame.contains(x, y) && (screen.pixel(x, y) & 0xFFFFFF) != 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(foreign, 0) << "pixels drawn outside the browser's frame " << frame.x() << ","
                          << frame.y() << " " << frame.width() << "x" << frame.height();

    EXPECT_EQ(viewer_->CountBrowserEntries(), static_cast<int>(maps_.size()));
    // Each entry, opened in turn, shows its own map: the list is in the expected order.
    for (int position = 0; position < static_cast<int>(maps_.size()); ++position) {
        const WindowId viewer = OpenFromBrowser(position);
        ClickBrowserButton(viewer);
    }
}

TEST_F(ViewerEndToEnd, DoubleClickOnAMapOpensTheViewerWithItsPictureBelowTheToolbar) {
    const WindowId viewer = OpenFromBrowser(2);
    EXPECT_EQ(Screen().ClientRect(viewer).size(), ViewerClientSize);
    EXPECT_TRUE(Await([&] {
        return Screen().VisibleWindows(BrowserPattern, viewer_->Process().Pid()).empty();
    })) << "the browser stayed on the screen";
    // The toolbar above the picture is drawn: not black, and not of one colour (its captions).
    const QRect toolbar(Screen().ClientRect(viewer).topLeft(),
                        QSize(PictureSize.width(), ToolbarHeight));
    const QImage screen = Screen().Screenshot();
    EXPECT_GT(CountOtherThan(screen, toolbar, qRgb(0, 0, 0)), 0);
    EXPECT_GT(CountOtherThan(screen, toolbar, screen.pixel(toolbar.topLeft())), 0);
}

TEST_F(ViewerEndToEnd, PageDownAndPageUpStepWithWrapAroundOverWhatTheGridHeld) {
    const WindowId viewer = OpenFromBrowser(0);
    struct Step {
        const char* key;
        int position;
    };
    // A small map shows over what remains of the map before it, whichever way it is reached.
    const Step steps[] = {{"Next", 1},  {"Next", 2},  {"Next", 3},  {"Next", 4}, {"Next", 0},
                          {"Prior", 4}, {"Prior", 3}, {"Prior", 2}, {"Prior", 1}};
    for (const Step& step : steps) {
        Screen().PressKeys(step.key);
        grid_ = grid_.OverlaidBy(maps_[static_cast<std::size_t>(step.position)].map);
        ExpectPicture(viewer, grid_,
                      std::string(step.key) + " onto " +
                          maps_[static_cast<std::size_t>(step.position)].name.toStdString());
    }
}

TEST_F(ViewerEndToEnd, AnyKeyShowsTheMapAsItIsNowOnDisk) {
    const WindowId viewer = OpenFromBrowser(0);
    // The map is written through a second name of its file in another directory (a hard link),
    // which the viewer does not watch: only the key's own reading can show the new content.
    const QString secondName = session_.ScratchPath("second-name.qvl");
    ASSERT_EQ(::link(QFile::encodeName(PathOf(maps_[0].name)).constData(),
                     QFile::encodeName(secondName).constData()),
              0);
    const char* keys[] = {"Right", "a", "Shift_L"};
    int seed = 10;
    for (const char* key : keys) {
        const FixtureMap changed = FixtureMap::Patterned(seed++, MapHeight, MapWidth);
        WriteFile(secondName, changed);
        Screen().PressKeys(key);
        ExpectPicture(viewer, changed, std::string("after the file changed and ") + key);
    }
}

TEST_F(ViewerEndToEnd, AltEnterGoesFullScreenScaledAndCentredAndBack) {
    const WindowId viewer = OpenFromBrowser(0);
    const QRect windowed = Screen().ClientRect(viewer);

    Screen().PressKeys("alt+Return");
    const QRect whole(QPoint(0, 0), ScreenSize);
    ASSERT_TRUE(Await([&] { return Screen().ClientRect(viewer) == whole; }))
        << "full screen did not cover the screen";
    EXPECT_EQ(Screen().FrameExtents(viewer), QMargins()) << "full screen kept a frame";

    // The toolbar keeps its place at the top; below it the picture grows by the largest whole
    // number that fits and sits in the middle, black around it.
    const QRect area(0, ToolbarHeight, ScreenSize.width(), ScreenSize.height() - ToolbarHeight);
    const int scale =
        std::min(area.width() / PictureSize.width(), area.height() / PictureSize.height());
    const QSize scaled = PictureSize * scale;
    const QPoint origin = area.topLeft() + QPoint((area.width() - scaled.width()) / 2,
                                                  (area.height() - scaled.height()) / 2);
    const QImage expected = Expected(grid_);
    PictureDifference difference;
    QImage screen;
    Await([&] {
        screen = Screen().Screenshot();
        difference = ComparePicture(screen, origin, expected, scale);
        return difference.Same();
    });
    EXPECT_TRUE(difference.Same())
        << difference.mismatches << " pixels differ in full screen, "
        << "scale " << scale << ", the first " << difference.firstMismatch.toStdString();
    const QRect picture(origin, scaled);
    const QRect margins[] = {
        QRect(area.left(), area.top(), area.width(), picture.top() - area.top()),
        QRect(area.left(), picture.bottom() + 1, area.width(), area.bottom() - picture.bottom()),
        QRect(area.left(), picture.top(), picture.left() - area.left(), picture.height()),
        QRect(picture.right() + 1, picture.top(), area.right() - picture.right(),
              picture.height())};
    for (const QRect& margin : margins) {
        EXPECT_EQ(CountOtherThan(screen, margin, qRgb(0, 0, 0)), 0)
            << "not black around the picture in " << margin.x() << "," << margin.y() << " "
            << margin.width() << "x" << margin.height();
    }

    Screen().PressKeys("alt+Return");
    EXPECT_TRUE(Await([&] { return Screen().ClientRect(viewer) == windowed; }))
        << "the window did not come back to its place and size";
    ExpectPicture(viewer, grid_, "back in the window");
}

TEST_F(ViewerEndToEnd, ThirtyRoundTripsWithPageDownBetweenEachComeBackWithTheRightPicture) {
    const WindowId viewer = OpenFromBrowser(0);
    const QRect windowed = Screen().ClientRect(viewer);
    const QRect whole(QPoint(0, 0), ScreenSize);
    int position = 0;
    for (int trip = 1; trip <= 30; ++trip) {
        const std::string when = "round trip " + std::to_string(trip);
        Screen().PressKeys("alt+Return");
        ASSERT_TRUE(Await([&] { return Screen().ClientRect(viewer) == whole; }))
            << when << ": full screen did not cover the screen";
        Screen().PressKeys("alt+Return");
        ASSERT_TRUE(Await([&] { return Screen().ClientRect(viewer) == windowed; }))
            << when << ": the window did not come back to its place and size";
        ExpectPicture(viewer, grid_, when);
        ASSERT_FALSE(HasFailure());
        Screen().PressKeys("Next");
        position = (position + 1) % static_cast<int>(maps_.size());
        grid_ = grid_.OverlaidBy(maps_[static_cast<std::size_t>(position)].map);
        ExpectPicture(viewer, grid_, when + ", then Page Down");
        ASSERT_FALSE(HasFailure());
    }
}

TEST_F(ViewerEndToEnd, TwoHundredTogglesThirtyMillisecondsApartEndInTheWindow) {
    const WindowId viewer = OpenFromBrowser(0);
    const QRect windowed = Screen().ClientRect(viewer);
    QStringList toggles;
    for (int toggle = 0; toggle < 200; ++toggle) {
        toggles += QStringLiteral("alt+Return");
    }
    Screen().PressKeys(toggles.join(' '), 30);
    EXPECT_TRUE(Await([&] { return Screen().ClientRect(viewer) == windowed; }))
        << "after an even count of toggles the window is at " << Screen().ClientRect(viewer).x()
        << "," << Screen().ClientRect(viewer).y() << " " << Screen().ClientRect(viewer).width()
        << "x" << Screen().ClientRect(viewer).height();
    EXPECT_NE(Screen().FrameExtents(viewer), QMargins()) << "the window has no frame";
    ExpectPicture(viewer, grid_, "after 200 toggles");
}

TEST_F(ViewerEndToEnd, CaptionSaysPausedAndThePictureStaysWhileAnotherProgramIsActive) {
    const WindowId viewer = OpenFromBrowser(0);
    // xlogo names no process on its window; it is the only one of its name on this display.
    ChildProcess other(GRAVLOK_E2E_XLOGO, {"-geometry", "100x100+1250+900"},
                       session_.Environment());
    std::optional<WindowId> otherWindow;
    ASSERT_TRUE(Await([&] {
        const auto windows = Screen().VisibleWindows("^xlogo$");
        if (!windows.empty()) {
            otherWindow = windows.front();
        }
        return otherWindow.has_value();
    })) << "xlogo did not appear";
    // The window manager gives the new window the focus: back to the viewer.
    Screen().Activate(viewer);
    viewer_->AwaitActive(viewer);
    EXPECT_TRUE(AwaitCaption(viewer, ViewerTitle)) << Screen().Caption(viewer).toStdString();
    std::vector<int> rates(MaxReadRate + 1);
    std::iota(rates.begin(), rates.end(), 0);
    const std::map<int, QImage> frames = expected_.FramesOf(grid_, maps_[0].name, rates);
    // The rate the overlay shows: the one whose whole frame the picture equals, if any.
    const auto shownRate = [&](const QImage& picture) -> std::optional<int> {
        for (const auto& [rate, frame] : frames) {
            if (picture == frame) {
                return rate;
            }
        }
        return std::nullopt;
    };
    const auto showsRunningRate = [&] {
        const std::optional<int> rate = shownRate(viewer_->PictureOnScreen(viewer));
        return rate && std::ranges::find(RunningRates, *rate) != RunningRates.end();
    };
    ASSERT_TRUE(Await([&] { return showsRunningRate(); }))
        << "the overlay does not come to read 5 (or 4) frames a second over the map";

    {
        // Held still, the viewer makes its next tick late, and that tick measures the rate over
        // the whole stall. The window manager moves the focus meanwhile; the toolkit reports the
        // loss a moment (100 ms) after it reads it, so the pause follows that tick, long before
        // the next measurement a second on. Paused, the overlay must keep that low rate.
        const HeldStill stalled(viewer_->Process().Pid());
        Screen().Activate(*otherWindow);
        viewer_->AwaitActive(*otherWindow);
        std::this_thread::sleep_until(stalled.Since() + Stall);
    }
    EXPECT_TRUE(AwaitCaption(viewer, ViewerTitle + PausedSuffix))
        << Screen().Caption(viewer).toStdString();

    const QImage paused = viewer_->PictureOnScreen(viewer);
    const std::optional<int> pausedRate = shownRate(paused);
    ASSERT_TRUE(pausedRate && *pausedRate <= MaxRateAfterStall)
        << "after the stall the overlay reads "
        << (pausedRate ? std::to_string(*pausedRate) : std::string("no known rate"))
        << " over the map, not at most " << MaxRateAfterStall;
    const auto until = std::chrono::steady_clock::now() + PauseObservation;
    int changes = 0;
    while (std::chrono::steady_clock::now() < until) {
        changes += viewer_->PictureOnScreen(viewer) != paused ? 1 : 0;
        std::this_thread::sleep_for(PollInterval);
    }
    EXPECT_EQ(changes, 0) << "the picture changed while the viewer was paused";

    Screen().Activate(viewer);
    viewer_->AwaitActive(viewer);
    EXPECT_TRUE(AwaitCaption(viewer, ViewerTitle)) << Screen().Caption(viewer).toStdString();
    EXPECT_TRUE(Await([&] { return showsRunningRate(); }))
        << "after coming back the overlay does not read 5 (or 4) frames a second again";
}

TEST_F(ViewerEndToEnd, SteppingOntoADeletedMapShowsTheErrorBoxAndTheViewerGoesOn) {
    const WindowId browser = viewer_->AwaitBrowser();
    const QImage reference = ReferenceErrorBox(MissingFileMessage);
    ASSERT_FALSE(reference.isNull());
    Screen().Activate(browser);
    viewer_->AwaitActive(browser);

    const WindowId viewer = OpenFromBrowser(2);
    const QImage before = viewer_->PictureOnScreen(viewer);
    {
        // The file list follows the directory a moment after a map goes: held still, the viewer
        // takes the step before it hears of the removal.
        const HeldStill stalled(viewer_->Process().Pid());
        ASSERT_TRUE(QFile::remove(QDir(mapDirectory_.path()).filePath(maps_[3].name)));
        Screen().PressKeys("Next");
    }

    const std::optional<WindowId> errorBox =
        ExpectErrorBox(viewer, reference, "stepping onto delta.qvl");
    ASSERT_TRUE(errorBox);
    viewer_->AwaitActive(*errorBox);

    Screen().PressKeys("Return");
    EXPECT_TRUE(viewer_->AwaitGone(*errorBox)) << "Enter did not close the error box";
    viewer_->AwaitActive(viewer);
    // The grid keeps the map before; the overlay names the map that could not be read.
    ExpectPicture(viewer, grid_, "after the error");
    const QRect nameLine = OverlaySecondLine;
    EXPECT_TRUE(Await([&] {
        return viewer_->PictureOnScreen(viewer).copy(nameLine) != before.copy(nameLine);
    })) << "the overlay's map line still names the map before";

    // The list has heard of the removal meanwhile, and keeps the map, selected, until the
    // selection moves: the next step goes to its neighbour, and then it has left the list.
    Screen().PressKeys("Next");
    grid_ = grid_.OverlaidBy(maps_[4].map);
    ExpectPicture(viewer, grid_, "after stepping on from the missing map");
    Screen().PressKeys("Prior");
    grid_ = grid_.OverlaidBy(maps_[2].map);
    ExpectPicture(viewer, grid_, "after stepping back over where the missing map was");
}

TEST_F(ViewerEndToEnd, KeysInAHurryStopAtTheBoxOfAMapThatCannotBeRead) {
    viewer_->AwaitBrowser();
    const QImage reference = ReferenceErrorBox("File access denied.");
    ASSERT_FALSE(reference.isNull());
    // Bravo.qvl, between alpha.qvl and charlie.qvl, of mode 000; the program without root's
    // power to read any file, as a user runs it.
    ASSERT_TRUE(QFile::setPermissions(PathOf(maps_[1].name), {}));
    viewer_.reset();
    viewer_ = std::make_unique<ViewerDriver>(
        session_, mapDirectory_.path(),
        QStringList{"--bounding-set", "-dac_override,-dac_read_search", "--", ViewerProgram()},
        GRAVLOK_E2E_SETPRIV);
    const WindowId browser = viewer_->AwaitBrowser();
    const QImage namingBravo = expected_.WithOverlay(maps_[0].map, maps_[1].name);
    struct Hurry {
        const char* first;
        const char* keys;
    };
    // The second key comes before the first one's read has run; Esc would end the program.
    const Hurry hurries[] = {{"", "Next Next"}, {"space", "Next Escape"}};
    for (const Hurry& hurry : hurries) {
        const std::string keys = std::string(hurry.first) + " then " + hurry.keys;
        const WindowId viewer = OpenFromBrowser(0);
        if (*hurry.first != '\0') {
            Screen().PressKeys(hurry.first);
        }
        {
            // Held still, the viewer finds both keys waiting, as after a busy moment.
            const HeldStill stalled(viewer_->Process().Pid());
            Screen().PressKeys(hurry.keys, 0);
        }
        const std::optional<WindowId> box = ExpectErrorBox(viewer, reference, keys);
        ASSERT_TRUE(box);
        // Over alpha.qvl's grid, the overlay naming the map that could not be read.
        EXPECT_TRUE(Await([&] {
            return viewer_->PictureOnScreen(viewer).copy(OverlaySecondLine) ==
                   namingBravo.copy(OverlaySecondLine);
        })) << keys
            << ": the overlay does not name Bravo.qvl";
        viewer_->AwaitActive(*box);
        Screen().PressKeys("Return");
        EXPECT_TRUE(viewer_->AwaitGone(*box)) << keys;
        ExpectPicture(viewer, grid_, keys + ", after the box");
        // The viewer stayed on Bravo.qvl: the next map is charlie.qvl.
        viewer_->AwaitActive(viewer);
        Screen().PressKeys("Next");
        grid_ = grid_.OverlaidBy(maps_[2].map);
        ExpectPicture(viewer, grid_, keys + ", then Page Down");
        ClickBrowserButton(viewer);
        viewer_->AwaitActive(browser);
    }
}

TEST_F(ViewerEndToEnd, TheCommandLineOpensAMapInTheViewerADirectoryInTheBrowserOrSaysWhyNot) {
    // A map: the viewer comes up on it, as after a double-click, without the browser.
    RestartWith({PathOf(maps_[2].name)});
    const WindowId viewer = viewer_->AwaitViewer();
    grid_ = grid_.OverlaidBy(maps_[2].map);
    ExpectPicture(viewer, grid_, "started on charlie.qvl");
    EXPECT_TRUE(Screen().VisibleWindows(BrowserPattern, viewer_->Process().Pid()).empty())
        << "the browser is on the screen too";
    // The browser has its directory, and the map selected: the next map is delta.
    Screen().PressKeys("Next");
    grid_ = grid_.OverlaidBy(maps_[3].map);
    ExpectPicture(viewer, grid_, "Page Down from charlie.qvl");

    // A directory: the browser starts there.
    ASSERT_TRUE(QDir(mapDirectory_.path()).mkdir("more"));
    WriteMap("more/one.qvl", FixtureMap::Patterned(8, MapHeight, MapWidth));
    WriteMap("more/two.qvl", FixtureMap::Patterned(9, MapHeight, MapWidth));
    WriteMap("more/three.qvl", FixtureMap::Patterned(10, MapHeight, MapWidth));
    RestartWith({PathOf("more")});
    EXPECT_EQ(viewer_->CountBrowserEntries(), 3);
    EXPECT_TRUE(Screen().VisibleWindows(ViewerPattern, viewer_->Process().Pid()).empty());

    // A file the browser would not list: the browser, and the error box over it.
    RestartWith({PathOf("notes.txt")});
    const WindowId browser = viewer_->AwaitBrowser();
    const std::optional<WindowId> box = AwaitOtherWindow(browser);
    ASSERT_TRUE(box) << "no error box appeared";
    EXPECT_EQ(Screen().Caption(*box), ViewerTitle);
}

TEST_F(ViewerEndToEnd, MapsDraggedFromAnotherProgramAndDroppedOnTheBrowserOpenTheFirst) {
    const WindowId browser = viewer_->AwaitBrowser();
    viewer_->AwaitActive(browser);
    // As a file manager drags two files, with a comment line, which a URI list may hold.
    const QString uris = "# dragged by the tests\r\n" + FileUri(maps_[3].name) + "\r\n" +
                         FileUri(maps_[0].name) + "\r\n";
    DropFromFileManager(uris, Screen().ClientRect(browser).center());
    const WindowId viewer = viewer_->AwaitViewer();
    ExpectPicture(viewer, grid_.OverlaidBy(maps_[3].map), "after the drop of delta.qvl");
}

TEST_F(ViewerEndToEnd, AMapDroppedOnTheViewersPictureOrToolbarOpensThere) {
    const WindowId viewer = OpenFromBrowser(0);
    const QRect client = Screen().ClientRect(viewer);
    struct Drop {
        const char* onto;
        QPoint at;
        std::size_t map;
    };
    // The toolbar's point lies right of its buttons.
    const Drop drops[] = {{"the picture", client.center(), 3},
                          {"the toolbar", client.topLeft() + QPoint(500, ToolbarHeight / 2), 2}};
    for (const Drop& drop : drops) {
        // The file manager stays in front: the viewer is paused, and shows the map all the same.
        DropFromFileManager(FileUri(maps_[drop.map].name) + "\r\n", drop.at);
        grid_ = grid_.OverlaidBy(maps_[drop.map].map);
        ExpectPicture(
            viewer, grid_,
            "after " + maps_[drop.map].name.toStdString() + " was dropped on " + drop.onto);
    }
}

// Starts xlogo, as an editor beside the viewer, and waits until it has the focus.
WindowId StartEditor(const ViewerDriver& viewer, std::unique_ptr<ChildProcess>& process,
                     const XSession& session) {
    process = std::make_unique<ChildProcess>(
        GRAVLOK_E2E_XLOGO, QStringList{"-geometry", "100x100+1250+900"}, session.Environment());
    std::optional<WindowId> window;
    Await([&] {
        const auto windows = viewer.Screen().VisibleWindows("^xlogo$");
        if (!windows.empty()) {
            window = windows.front();
        }
        return window.has_value();
    });
    if (!window) {
        throw std::runtime_error("xlogo did not appear");
    }
    viewer.AwaitActive(*window);
    return *window;
}

TEST_F(ViewerEndToEnd, TheOpenMapFollowsSavesOnDiskByItselfWhileTheEditorIsInFront) {
    const WindowId viewer = OpenFromBrowser(0);
    std::unique_ptr<ChildProcess> editor;
    StartEditor(*viewer_, editor, session_);
    ASSERT_TRUE(AwaitCaption(viewer, ViewerTitle + PausedSuffix))
        << Screen().Caption(viewer).toStdString();

    const FixtureMap inPlace = FixtureMap::Patterned(20, MapHeight, MapWidth);
    WriteMap(maps_[0].name, inPlace);
    ExpectPicture(viewer, inPlace, "after a save in place");
    const FixtureMap renamed = FixtureMap::Patterned(21, MapHeight, MapWidth);
    SaveByRenaming(maps_[0].name, renamed);
    ExpectPicture(viewer, renamed, "after a save by renaming");
    // Shown while paused: the viewer is no more active for it.
    EXPECT_EQ(Screen().Caption(viewer), ViewerTitle + PausedSuffix);
}

TEST_F(ViewerEndToEnd, TheOpenMapRenamedAwayKeepsItsNameAndItsPlaceAmongTheMaps) {
    const WindowId viewer = OpenFromBrowser(2);
    // The mouse off the picture, where the double-click in the browser left it.
    Screen().MoveMouse({ScreenSize.width() - 1, ScreenSize.height() - 1});
    const QImage before = viewer_->PictureOnScreen(viewer);
    // Renamed away, and another map made beside it.
    ASSERT_EQ(std::rename(QFile::encodeName(PathOf(maps_[2].name)).constData(),
                          QFile::encodeName(session_.ScratchPath("renamed.qvl")).constData()),
              0);
    const FixtureMap cobalt = FixtureMap::Patterned(30, MapHeight, MapWidth);
    WriteMap("cobalt.qvl", cobalt);

    // Once the list has followed, the step button names the new map as the next one, after the
    // map renamed away, which keeps its place.
    const std::string next = "cobalt.qvl, 4 of 6";
    const QImage reference = ReferenceToolTip(next);
    ASSERT_FALSE(reference.isNull()) << "the reference tooltip did not paint";
    QImage shown;
    EXPECT_TRUE(
        AwaitToolTip(Screen().ClientRect(viewer).topLeft() + NextButtonCentre, reference, &shown))
        << "the next map's button does not say \"" << next << "\"";
    // Off the toolbar, so the tooltip goes from over the picture.
    Screen().MoveMouse({ScreenSize.width() - 1, ScreenSize.height() - 1});
    // The overlay still names it.
    EXPECT_TRUE(Await([&] {
        return viewer_->PictureOnScreen(viewer).copy(OverlaySecondLine) ==
               before.copy(OverlaySecondLine);
    })) << "the overlay no longer names the map renamed away";

    Screen().PressKeys("Next");
    grid_ = grid_.OverlaidBy(cobalt);
    ExpectPicture(viewer, grid_, "Page Down from the map renamed away");
    // Once the selection has moved, the map renamed away has left the list.
    Screen().PressKeys("Prior");
    grid_ = grid_.OverlaidBy(maps_[1].map);
    ExpectPicture(viewer, grid_, "Page Up over where it was");
}

TEST_F(ViewerEndToEnd, TheOpenMapIsFollowedThroughItsDirectoryReplacedAndALink) {
    const WindowId viewer = OpenFromBrowser(0);
    // Its directory renamed away and made anew, as a checkout or an unpacked archive does.
    const QString old = mapDirectory_.path() + ".old";
    ASSERT_TRUE(QDir().rename(mapDirectory_.path(), old));
    ASSERT_TRUE(QDir().mkdir(mapDirectory_.path()));
    const FixtureMap anew = FixtureMap::Patterned(31, MapHeight, MapWidth);
    WriteMap(maps_[0].name, anew);
    ExpectPicture(viewer, anew, "in the directory made anew");
    QDir(old).removeRecursively();

    // A link to a file elsewhere in its place: that file, and that file's saves.
    const QString elsewhere = session_.ScratchPath("elsewhere.qvl");
    const FixtureMap linked = FixtureMap::Patterned(32, MapHeight, MapWidth);
    WriteFile(elsewhere, linked);
    ASSERT_TRUE(QFile::remove(PathOf(maps_[0].name)));
    ASSERT_TRUE(QFile::link(elsewhere, PathOf(maps_[0].name)));
    ExpectPicture(viewer, linked, "a link in its place");
    const FixtureMap linkedSaved = FixtureMap::Patterned(33, MapHeight, MapWidth);
    WriteFile(elsewhere, linkedSaved);
    ExpectPicture(viewer, linkedSaved, "the file the link leads to saved");

    // The link replaced by a file of its own, as an editor saving by renaming does.
    const FixtureMap own = FixtureMap::Patterned(34, MapHeight, MapWidth);
    SaveByRenaming(maps_[0].name, own);
    ExpectPicture(viewer, own, "the link replaced by a file");
}

TEST_F(ViewerEndToEnd, ChurnBesideTheMapHoldsBackNeitherItsSavesNorTheList) {
    const WindowId viewer = OpenFromBrowser(0);
    // Another program keeps writing beside the map: swap files, backups, maps that come and go.
    std::atomic<bool> stop{false};
    std::thread churn([&] {
        const std::string directory = QFile::encodeName(mapDirectory_.path()).toStdString();
        // Not the name the test's own saves write before renaming.
        const std::string names[] = {"/.alpha.qvl.swx", "/alpha.qvl~", "/4913",
                                     "/churn1.qvl",     "/churn2.qvl", "/notes.txt"};
        for (int round = 0; !stop; ++round) {
            const std::string& name = names[round % std::size(names)];
            std::ofstream(directory + name) << round;
            std::remove((directory + names[(round + 2) % std::size(names)]).c_str());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        for (const char* name : {"/churn1.qvl", "/churn2.qvl"}) {
            std::remove((directory + name).c_str());
        }
    });
    for (int save = 0; save < 6; ++save) {
        const FixtureMap map = FixtureMap::Patterned(40 + save, MapHeight, MapWidth);
        if (save % 2 == 0) {
            WriteMap(maps_[0].name, map);
        } else {
            SaveByRenaming(maps_[0].name, map);
        }
        ExpectPicture(viewer, map, "save " + std::to_string(save) + " amid the churn");
    }
    stop = true;
    churn.join();
    ClickBrowserButton(viewer);
    EXPECT_TRUE(Await([&] { return viewer_->CountBrowserEntries() == std::ssize(maps_); }))
        << "the file list did not come to hold the five maps again";
}

TEST_F(ViewerEndToEnd, ANameThatIsNoValidTextOpensThatVeryFileFromTheCommandLine) {
    // Two names that read alike: one with a stray byte, and one with the character that stands
    // for it when the bytes are read as text.
    const std::string directory = QFile::encodeName(mapDirectory_.path()).toStdString();
    const FixtureMap stray = FixtureMap::Patterned(50, MapHeight, MapWidth);
    const FixtureMap lookalike = FixtureMap::Patterned(51, MapHeight, MapWidth);
    std::ofstream(directory + "/l\xFF.qvl", std::ios::binary) << stray.FileBytes();
    std::ofstream(directory + "/l\xEF\xBF\xBD.qvl", std::ios::binary) << lookalike.FileBytes();
    // The byte cannot pass through the test's own text: a shell puts it on the command line.
    viewer_.reset();
    viewer_ = std::make_unique<ViewerDriver>(
        session_, mapDirectory_.path(),
        QStringList{"-c", R"(exec "$0" "$1$(printf '\377').qvl")", ViewerProgram(), PathOf("l")},
        "/bin/sh");
    const WindowId viewer = viewer_->AwaitViewer();
    ExpectPicture(viewer, stray, "started on the name with the stray byte");
    // And followed by those bytes.
    const FixtureMap saved = FixtureMap::Patterned(52, MapHeight, MapWidth);
    std::ofstream(directory + "/l\xFF.qvl", std::ios::binary | std::ios::trunc)
        << saved.FileBytes();
    ExpectPicture(viewer, saved, "saved");
}

// The line the viewer's tooltip shows for a cell after the map file was read into a fresh grid.
std::string DescriptionAfterLoading(const QString& mapPath, int row, int column) {
    MapCells cells;
    MapBytes bytes;
    LoadMap(mapPath.toStdString(), cells, bytes);
    return DescribeCell(cells, bytes, row, column);
}

TEST_F(ViewerEndToEnd, HoveringOverThePictureNamesTheCellInATooltipThatFollowsTheMouse) {
    const WindowId viewer = OpenFromBrowser(0);
    const QRect client = Screen().ClientRect(viewer);
    const QPoint display = client.topLeft() + QPoint(0, ToolbarHeight);
    // The viewer's display follows its widget from the top-left corner, in a window.
    const QTransform placement = DXDraw::Placement(client.size() - QSize(0, ToolbarHeight),
                                                   QSize(FrameWidth, FrameHeight), false, true);
    for (const auto& [row, column] : {std::pair{12, 40}, {30, 5}}) {
        const std::string text = DescriptionAfterLoading(MapPath(maps_[0].name), row, column);
        const QImage reference = ReferenceToolTip(text);
        ASSERT_FALSE(reference.isNull()) << "the reference tooltip did not paint";
        const PicturePoint cell = CellTopLeft(row, column);
        QImage shown;
        EXPECT_TRUE(AwaitToolTip(display + placement.map(QPoint(cell.X, cell.Y) + QPoint(4, 4)),
                                 reference, &shown))
            << "over row " << row << ", column " << column << " the viewer's tooltip is "
            << shown.width() << " x " << shown.height() << " and differs from the reference "
            << reference.width() << " x " << reference.height() << " saying \"" << text << "\"";
    }
}

TEST_F(ViewerEndToEnd, CtrlCCopiesThePictureAsShownAndCtrlShiftCTheCodesOfTheGrid) {
    OpenFromBrowser(0);
    Screen().PressKeys("ctrl+c");
    QImage copied = AwaitClipboardPicture();
    ASSERT_FALSE(copied.isNull()) << "no picture on the clipboard";
    copied = copied.convertToFormat(QImage::Format_RGB32);

    // qvl2png's overlay reads 0 where the viewer shows the rate it measures; below that first
    // line every pixel is the same.
    const QImage drawn = expected_.WithOverlay(grid_, maps_[0].name);
    ASSERT_EQ(copied.size(), drawn.size());
    int differences = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            differences +=
                !OverlayFirstLine.contains(x, y) && copied.pixel(x, y) != drawn.pixel(x, y);
        }
    }
    EXPECT_EQ(differences, 0) << "pixels below the rate's line differ from qvl2png's picture";
    std::vector<int> rates(MaxReadRate + 1);
    std::iota(rates.begin(), rates.end(), 0);
    const std::map<int, QImage> frames = expected_.FramesOf(grid_, maps_[0].name, rates);
    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(),
                            [&](const auto& frame) { return frame.second == copied; }))
        << "the picture is not the viewer's frame for any rate from 0 to " << MaxReadRate;

    Screen().PressKeys("ctrl+shift+c");
    QFile file(MapPath(maps_[0].name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray codes = file.readAll();
    std::optional<QByteArray> text;
    EXPECT_TRUE(Await([&] {
        text = Screen().Clipboard("application/x-gravlok-map");
        return text == codes;
    })) << "the clipboard's map is not the map file";
    // The bytes as they are; as text, one character for each byte, in the type's encoding.
    const QByteArray utf8 = QString::fromLatin1(codes).toUtf8();
    const std::optional<QByteArray> targets = Screen().Clipboard("TARGETS");
    ASSERT_TRUE(targets.has_value());
    const QList<QByteArray> offered = targets->split('\n');
    for (const auto& [target, bytes] : {std::pair{"text/plain;charset=ISO-8859-1", codes},
                                        {"STRING", codes},
                                        {"UTF8_STRING", utf8},
                                        {"text/plain;charset=utf-8", utf8}}) {
        EXPECT_TRUE(offered.contains(target)) << target << " is not offered: " << targets->data();
        EXPECT_EQ(Screen().Clipboard(QString::fromLatin1(target)), bytes) << target;
    }
}

TEST_F(ViewerEndToEnd, CtrlLMarksTheChecksCellsAndCtrlGDrawsTheGridOverTheLiveMap) {
    const WindowId viewer = OpenFromBrowser(0);
    // A byte that is no tile code, saved while the viewer shows the map.
    FixtureMap flawed = maps_[0].map;
    flawed.lines[5][7] = 'a';
    WriteFile(PathOf(maps_[0].name), flawed);
    ExpectPicture(viewer, flawed, "after the save");

    const QImage plain = Expected(flawed);
    const QImage marked = expected_.Drawn(flawed, {"--marks"});
    // The marks change the picture on the outline of the cell at row 5, column 7, only.
    const QRect cell(70, 50, 10, 10);
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            const bool outline = cell.contains(x, y) && !cell.adjusted(2, 2, -2, -2).contains(x, y);
            ASSERT_EQ(marked.pixel(x, y) != plain.pixel(x, y), outline) << x << "," << y;
        }
    }
    const struct {
        const char* keys;
        QImage picture;
        const char* shows;
    } steps[] = {
        {"ctrl+l", marked, "the marks"},
        {"ctrl+g", expected_.Drawn(flawed, {"--marks", "--grid"}), "the marks and the grid"},
        {"ctrl+l", expected_.Drawn(flawed, {"--grid"}), "the grid"},
        {"ctrl+g", plain, "neither"},
    };
    for (const auto& step : steps) {
        Screen().PressKeys(step.keys);
        QString why;
        EXPECT_TRUE(viewer_->AwaitPicture(viewer, step.picture, &why))
            << "after " << step.keys << " the viewer should show " << step.shows << ": "
            << why.toStdString();
    }
}

TEST_F(ViewerEndToEnd, F1OpensTheLegendBesideTheRunningViewerAndEscClosesIt) {
    const WindowId viewer = OpenFromBrowser(0);
    Screen().PressKeys("F1");
    std::optional<WindowId> legend;
    ASSERT_TRUE(Await([&] {
        const std::vector<WindowId> windows =
            Screen().VisibleWindows("^Tile legend$", viewer_->Process().Pid());
        legend = windows.empty() ? std::nullopt : std::optional(windows.front());
        return legend.has_value();
    })) << "no window \"Tile legend\" came";
    viewer_->AwaitActive(*legend);
    // The window shows qvl2png's legend from its top-left corner, as far as the screen holds it.
    const QImage reference = expected_.Legend();
    const QRect client = Screen().ClientRect(*legend);
    const QSize shown = client.size().boundedTo(reference.size()) - QSize(24, 24);
    QImage onScreen;
    EXPECT_TRUE(Await([&] {
        onScreen = Screen().Screenshot().copy(QRect(client.topLeft(), shown));
        return onScreen == reference.copy(QRect(QPoint(0, 0), shown));
    })) << "the legend window does not show the legend";
    // The viewer goes on: its caption does not say paused.
    EXPECT_TRUE(AwaitCaption(viewer, ViewerTitle)) << Screen().Caption(viewer).toStdString();

    Screen().PressKeys("Escape");
    EXPECT_TRUE(viewer_->AwaitGone(*legend)) << "Esc did not close the legend";
    EXPECT_FALSE(Screen().VisibleWindows(ViewerPattern, viewer_->Process().Pid()).empty())
        << "the viewer went with the legend";
    ExpectPicture(viewer, grid_, "after the legend");
}

// A screen that holds the viewer at 3 × with its toolbar and frame, and not at 4 ×.
const QSize Screen2000x1500{2000, 1500};

class ZoomedViewer : public ViewerEndToEnd {
  protected:
    ZoomedViewer() : ViewerEndToEnd(Screen2000x1500) {}
};

TEST_F(ZoomedViewer, CtrlPlusAndMinusShowWholeScalesPixelForPixelAndCtrl0GoesBack) {
    const WindowId viewer = OpenFromBrowser(0);
    const struct {
        const char* keys;
        int scale;
    } steps[] = {
        {"ctrl+plus", 2},  {"ctrl+KP_Add", 3}, {"ctrl+equal", 3},  // the screen holds no more
        {"ctrl+minus", 2}, {"ctrl+0", 1},
    };
    for (const auto& step : steps) {
        Screen().PressKeys(step.keys);
        const QSize client(PictureSize.width() * step.scale,
                           ToolbarHeight + PictureSize.height() * step.scale);
        EXPECT_TRUE(Await([&] { return Screen().ClientRect(viewer).size() == client; }))
            << step.keys << ": the window is " << Screen().ClientRect(viewer).width() << " x "
            << Screen().ClientRect(viewer).height();
        const QImage scaled = expected_.Drawn(grid_, {"--scale", QString::number(step.scale)});
        const QRect text(OverlayTextArea.topLeft() * step.scale,
                         OverlayTextArea.size() * step.scale);
        PictureDifference difference;
        EXPECT_TRUE(Await([&] {
            const QPoint origin = Screen().ClientRect(viewer).topLeft() + QPoint(0, ToolbarHeight);
            difference = ComparePicture(Screen().Screenshot(), origin, scaled, 1, text);
            return difference.Same();
        })) << step.keys
            << ": " << difference.mismatches << " pixels differ from qvl2png --scale " << step.scale
            << ", the first " << difference.firstMismatch.toStdString();
        if (step.scale == 2) {
            Screen().PressKeys("ctrl+c");
            EXPECT_EQ(AwaitClipboardPicture().size(), PictureSize) << "Ctrl+C at 2 x";
        }
    }

    // Back from full screen the window is sizeable: made larger, it shows the largest whole
    // scale that fits, centred.
    const QRect windowed = Screen().ClientRect(viewer);
    Screen().PressKeys("alt+Return");
    ASSERT_TRUE(Await([&] { return Screen().ClientRect(viewer).size() == Screen2000x1500; }));
    Screen().PressKeys("alt+Return");
    ASSERT_TRUE(Await([&] { return Screen().ClientRect(viewer) == windowed; }));
    // The viewer puts its place back for a while after full screen; the resize is asked again
    // until the window keeps it.
    const QSize larger(1400, ToolbarHeight + 1000);
    const QImage two = expected_.Drawn(grid_, {"--scale", "2"});
    const QPoint centred((1400 - 1280) / 2, (1000 - 900) / 2);
    PictureDifference difference;
    EXPECT_TRUE(Await([&] {
        const QRect client = Screen().ClientRect(viewer);
        if (client.size() != larger) {
            Screen().Resize(viewer, larger);
            return false;
        }
        const QPoint origin = client.topLeft() + QPoint(0, ToolbarHeight) + centred;
        difference =
            ComparePicture(Screen().Screenshot(), origin, two, 1,
                           QRect(OverlayTextArea.topLeft() * 2, OverlayTextArea.size() * 2));
        return difference.Same();
    })) << difference.mismatches
        << " pixels differ from qvl2png --scale 2, the first "
        << difference.firstMismatch.toStdString();
}

// The ways a user ends the program.
enum class Ending {
    EscInTheViewer,
    EscInFullScreen,
    ClosingTheViewer,
    ClosingTheBrowserAtStart,
    ClosingTheBrowserAfterViewing,
};

class ProgramEnd : public ViewerEndToEnd, public ::testing::WithParamInterface<Ending> {
  protected:
    void CloseActiveWindow() { Screen().PressKeys("alt+F4"); }  // the window manager's close
};

TEST_P(ProgramEnd, EndsTheProgram) {
    switch (GetParam()) {
        case Ending::EscInTheViewer:
            OpenFromBrowser(0);
            Screen().PressKeys("Escape");
            break;
        case Ending::EscInFullScreen: {
            const WindowId viewer = OpenFromBrowser(0);
            Screen().PressKeys("alt+Return");
            ASSERT_TRUE(Await(
                [&] { return Screen().ClientRect(viewer) == QRect(QPoint(0, 0), ScreenSize); }));
            Screen().PressKeys("Escape");
            break;
        }
        case Ending::ClosingTheViewer:
            OpenFromBrowser(0);
            CloseActiveWindow();
            break;
        case Ending::ClosingTheBrowserAtStart:
            viewer_->AwaitActive(viewer_->AwaitBrowser());
            CloseActiveWindow();
            break;
        case Ending::ClosingTheBrowserAfterViewing:
            ClickBrowserButton(OpenFromBrowser(0));
            viewer_->AwaitActive(viewer_->AwaitBrowser());
            CloseActiveWindow();
            break;
    }
    ASSERT_TRUE(viewer_->Process().WaitForExit(ExitTimeout)) << "the program is still running";
    EXPECT_TRUE(viewer_->Process().ExitedNormally()) << "the program crashed";
    EXPECT_EQ(viewer_->Process().ExitCode(), 0);
}

std::string EndingName(const ::testing::TestParamInfo<Ending>& info) {
    switch (info.param) {
        case Ending::EscInTheViewer:
            return "EscInTheViewer";
        case Ending::EscInFullScreen:
            return "EscInFullScreen";
        case Ending::ClosingTheViewer:
            return "ClosingTheViewer";
        case Ending::ClosingTheBrowserAtStart:
            return "ClosingTheBrowserAtStart";
        case Ending::ClosingTheBrowserAfterViewing:
            return "ClosingTheBrowserAfterViewing";
    }
    return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(ByUser, ProgramEnd,
                         ::testing::Values(Ending::EscInTheViewer, Ending::EscInFullScreen,
                                           Ending::ClosingTheViewer,
                                           Ending::ClosingTheBrowserAtStart,
                                           Ending::ClosingTheBrowserAfterViewing),
                         EndingName);

}  // namespace

}  // namespace gravlok::e2e
