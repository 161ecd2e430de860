/*
 * Tests for DXDraw, a widget that owns a drawing surface and presents it with Flip, inside a
 * DXForm window. FakeScreen supplies the display modes and the desktop depth through
 * DisplayModeSource. The ViewerLayout fixture stacks a 30-pixel bar over the display in a 640 ×
 * 480 window and records OnInitialize and OnFinalize as "I" and "F". The tests cover how the
 * windowed surface follows the widget and the desktop depth, when Flip presents and repaints, how
 * full screen chooses a mode, falls back, or raises DisplayError, whole-number scaling, auto
 * initialisation and double clicks.
 */
#include "DXDraw.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <string>

#include "DXForm.h"
#include "DXImageList.h"
#include "DisplayError.h"
#include "ErrorBoxRecorder.h"
#include "TestBitmaps.h"

namespace gravlok {
namespace {

// A screen that offers exactly the given modes and desktop depth.
class FakeScreen : public DisplayModeSource {
  public:
    FakeScreen(std::vector<DisplayMode> modes, int desktopBits)
        : modes_(std::move(modes)), desktopBits_(desktopBits) {}
    // Both answers ignore the widget, so every screen the display asks about looks the same.
    std::vector<DisplayMode> Modes(const QWidget&) const override { return modes_; }
    int DesktopBitCount(const QWidget&) const override { return desktopBits_; }

  private:
    std::vector<DisplayMode> modes_;
    int desktopBits_;
};

QSize SizeOf(const Surface& surface) {
    return {surface.Width(), surface.Height()};
}

// The region of every paint the watched widget gets.
struct PaintRecorder : QObject {
    // Returning false lets every paint still reach the widget; the filter only records regions.
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            regions.push_back(static_cast<QPaintEvent*>(event)->region());
        }
        return false;
    }
    std::vector<QRegion> regions;
};

// The viewer's layout: a 30-pixel bar above a display area, 640 × 480 in all, in a window that
// goes full screen with the display.
struct ViewerLayout : testing::Test {
    ViewerLayout() {
        // The layout reparents bar and display to the window, which then deletes them; the
        // requested mode is 640 × 480 at 24 bits.
        window.SetDisplay(display);
        window.resize(640, 480);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        bar->setFixedHeight(30);
        layout->addWidget(bar);
        layout->addWidget(display);
        display->Display() = {640, 480, 24};
        QObject::connect(display, &DXDraw::OnInitialize, [this] { events += "I"; });
        QObject::connect(display, &DXDraw::OnFinalize, [this] { events += "F"; });
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void UseScreen(std::vector<DisplayMode> modes, int desktopBits = 24) {
        // Each call replaces the source, so a test can change the screen between two Initialize
        // calls.
        display->SetDisplayModeSource(std::make_shared<FakeScreen>(std::move(modes), desktopBits));
    }

    DXForm window;
    QWidget* bar = new QWidget;
    DXDraw* display = new DXDraw;
    std::string events;
};

TEST_F(ViewerLayout, WindowedSurfaceFollowsTheWidgetInTheDesktopsFormat) {
    // No modes and a 16-bit desktop: windowed, the surface is the display area, 640 × (480 − 30) =
    // 450, in Rgb565.
    UseScreen({}, 16);
    EXPECT_FALSE(display->CanDraw());
    display->Initialize();
    EXPECT_TRUE(display->Initialized());
    EXPECT_TRUE(display->CanDraw());
    EXPECT_EQ(SizeOf(display->Surface()), QSize(640, 450));
    EXPECT_EQ(display->SurfacePixelFormat(), PixelFormat::Rgb565);
    // The surface follows a resize to 700 × (500 − 30) = 470, and events stays "I", so resizing
    // does not finalise and initialise again.
    window.resize(700, 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(SizeOf(display->Surface()), QSize(700, 470));
    EXPECT_EQ(events, "I");
}

TEST_F(ViewerLayout, TheWindowedSurfaceStopsAtTheLargestScreenAndIsShownFromTheTopLeft) {
    QSize largest;
    // expandedTo takes the larger width and the larger height separately, so largest may be wider
    // and taller than any single screen.
    for (const QScreen* screen : QGuiApplication::screens()) {
        largest = largest.expandedTo(screen->size());
    }
    display->Initialize();
    // A window stops at the desktop's size; the display must be larger than any screen here.
    window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window.resize(largest.width() * 3, largest.height() * 3);
    QCoreApplication::processEvents();
    ASSERT_GT(display->width(), largest.width());
    ASSERT_GT(display->height(), largest.height());
    // The widget is larger than largest in both directions, yet the surface stops at largest.
    EXPECT_EQ(SizeOf(display->Surface()), largest);
    display->Surface().Pixels().Fill(qRgb(255, 199, 0));
    display->Flip();
    // Only the largest-sized rectangle from the top left is grabbed; both of its corners carry the
    // fill, so the surface is shown there unscaled.
    const QImage shown = display->grab(QRect(QPoint(0, 0), largest)).toImage();
    EXPECT_EQ(shown.pixel(0, 0), qRgb(255, 199, 0));
    EXPECT_EQ(shown.pixel(largest.width() - 1, largest.height() - 1), qRgb(255, 199, 0));
    window.resize(700, 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(SizeOf(display->Surface()), QSize(700, 470));
}

// Trace: the first Initialize gives "I", the second finalises first and gives "FI", the first
// Finalize gives "F", and the second Finalize does nothing: "IFIF".
TEST_F(ViewerLayout, InitialiseFinalisesFirstAndEventsSeeTheRightState) {
    bool couldDrawInInitialize = false;
    bool couldDrawInFinalize = true;
    QObject::connect(display, &DXDraw::OnInitialize,
                     [&] { couldDrawInInitialize = display->CanDraw(); });
    QObject::connect(display, &DXDraw::OnFinalize,
                     [&] { couldDrawInFinalize = display->CanDraw(); });
    display->Initialize();
    display->Initialize();
    display->Finalize();
    display->Finalize();
    EXPECT_EQ(events, "IFIF");
    EXPECT_TRUE(couldDrawInInitialize);
    // OnFinalize runs once drawing has already stopped, while OnInitialize runs once it has
    // started.
    EXPECT_FALSE(couldDrawInFinalize);
    EXPECT_FALSE(display->CanDraw());
    EXPECT_TRUE(display->Surface().IsNull());
}

TEST_F(ViewerLayout, FlipPresentsOnlyWhenItCanDraw) {
    // Before Initialize there is nothing to present, so no frame is recorded.
    display->Flip();
    EXPECT_TRUE(display->PresentedFrame().isNull());
    display->Initialize();
    display->Surface().Pixels().Fill(qRgb(255, 199, 0));
    display->Flip();
    ASSERT_EQ(display->PresentedFrame().size(), QSize(640, 450));
    EXPECT_EQ(display->PresentedFrame().pixel(100, 100), qRgb(255, 199, 0));
    EXPECT_EQ(display->PresentationScale(), 1);
    const QImage shown = display->grab().toImage();
    // The centre of the 640 × 450 area is (320, 225); windowed, the picture is shown at scale 1.
    EXPECT_EQ(shown.pixel(320, 225), qRgb(255, 199, 0));
}

// Flip with a byte vector: the same bytes as the frame before mean the same picture, so the widget
// gets no paint.
TEST_F(ViewerLayout, FlipShowsTheSurfaceItselfAndNothingAgainForTheSameInputs) {
    PaintRecorder paints;
    display->installEventFilter(&paints);
    display->Initialize();
    const std::vector<std::uint8_t> gold{1, 2, 3};
    display->Surface().Pixels().Fill(qRgb(255, 199, 0));
    display->Flip(gold);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !paints.regions.empty(); }));
    paints.regions.clear();

    // The frame composed again from the same inputs is the same picture: nothing to paint.
    display->Surface().Pixels().Fill(qRgb(255, 199, 0));
    // Same fill and same bytes as before: the frame counts as unchanged.
    display->Flip(gold);
    QCoreApplication::processEvents();
    EXPECT_TRUE(paints.regions.empty());

    // Other inputs: the widget paints the surface itself, no copy of it.
    display->Surface().Pixels().Fill({0, 100, 640, 2}, qRgb(0, 159, 0));
    // The bytes differ from gold, so the whole 640 × 450 surface is repainted, and both the
    // presented frame and the screen show the green line at rows 100–101.
    display->Flip(std::vector<std::uint8_t>{1, 2, 4});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !paints.regions.empty(); }));
    EXPECT_EQ(paints.regions.back().boundingRect(), QRect(0, 0, 640, 450));
    EXPECT_EQ(display->PresentedFrame().pixel(5, 101), qRgb(0, 159, 0));
    EXPECT_EQ(display->grab().toImage().pixel(5, 101), qRgb(0, 159, 0));
    paints.regions.clear();

    // A new surface shows whatever its first frame's inputs are.
    window.resize(700, 500);
    // The resize makes a new surface; the paints it causes are cleared so only the Flip's own
    // paint counts.
    QCoreApplication::processEvents();
    paints.regions.clear();
    // The bytes equal the last ones before the resize, yet the first frame of a new surface must
    // paint.
    display->Flip(gold);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !paints.regions.empty(); }));
}

TEST_F(ViewerLayout, FullScreenTakesTheRequestedModeLessWhatSurroundsTheDisplay) {
    // 640 × 480 at 24 bits is offered, so the requested mode is taken; the bar still takes 30
    // rows, leaving 640 × 450.
    UseScreen({{640, 480, 24}, {800, 600, 24}});
    display->SetOptions(display->Options() | doFullScreen);
    display->Initialize();
    EXPECT_TRUE(window.isFullScreen() || window.windowState().testFlag(Qt::WindowFullScreen));
    EXPECT_EQ(SizeOf(display->Surface()), QSize(640, 450));
    // 24 bits keep what 32 bits keep of a colour: the same picture, painted without conversion.
    EXPECT_EQ(display->SurfacePixelFormat(), PixelFormat::Xrgb8888);
    // Finalize leaves full screen, and the events show one initialisation and one finalisation.
    display->Finalize();
    EXPECT_FALSE(window.windowState().testFlag(Qt::WindowFullScreen));
    EXPECT_EQ(events, "IF");
}

TEST_F(ViewerLayout, FullScreenFallsBackToAnotherSizeAndRemembersIt) {
    // 640 × 480 is not offered; 800 × 600 at 24 bits is taken over the smaller 320 × 240 and the
    // 16-bit 800 × 600, giving 800 × (600 − 30) = 570.
    UseScreen({{320, 240, 24}, {800, 600, 24}, {800, 600, 16}});
    display->SetOptions(doFullScreen);
    display->Initialize();
    EXPECT_EQ(SizeOf(display->Surface()), QSize(800, 570));
    // Display() now holds the mode fallen back to.
    EXPECT_EQ(display->Display().Width, 800);
    EXPECT_EQ(display->Display().Height, 600);
    EXPECT_EQ(display->Display().BitCount, 24);
}

TEST_F(ViewerLayout, NoFittingModeRaisesTheDisplayErrorAndLeavesTheDisplayFinalised) {
    // Each screen lacks a fitting mode: a larger one of another ratio, the right size at 16 bits,
    // or no modes at all.
    const std::pair<std::vector<DisplayMode>, const char*> screens[] = {
        {{{1280, 720, 24}}, "only another ratio"},
        {{{640, 480, 16}}, "too few bits"},
        {{}, "too small for any mode"},
    };
    // One display serves all three; after each failure it is left uninitialised, out of full
    // screen, and without OnInitialize or OnFinalize having been emitted.
    for (const auto& [modes, what] : screens) {
        UseScreen(modes);
        display->SetOptions(doFullScreen);
        try {
            display->Initialize();
            ADD_FAILURE() << what << ": no error";
        } catch (const DisplayError& error) {
            EXPECT_STREQ(error.what(), "Display mode cannot be changed (640x480 24bit)") << what;
        }
        EXPECT_FALSE(display->Initialized()) << what;
        EXPECT_FALSE(display->CanDraw()) << what;
        EXPECT_FALSE(window.windowState().testFlag(Qt::WindowFullScreen)) << what;
    }
    EXPECT_EQ(events, "");
}

TEST_F(ViewerLayout, AfterAFallbackALaterFailureNamesTheModeFallenBackTo) {
    // The first Initialize falls back to 800 × 600; the second, with no modes, fails and names
    // that mode, not the original 640 × 480.
    UseScreen({{800, 600, 24}});
    display->SetOptions(doFullScreen);
    display->Initialize();
    ASSERT_EQ(display->Display().Width, 800);
    UseScreen({});
    try {
        display->Initialize();
        ADD_FAILURE() << "no error";
    } catch (const DisplayError& error) {
        EXPECT_STREQ(error.what(), "Display mode cannot be changed (800x600 24bit)");
    }
}

// A 256-colour desktop is not emulated: its surfaces store 32 bits, so the near-white of the
// tiles stays opaque there; only the 15-bit format cannot tell it from the white key.
TEST(DXDrawWindowedFormat, FollowsTheDesktopDepthAndDecidesWhetherNearWhiteIsTransparent) {
    struct Case {
        int desktopBits;
        PixelFormat format;
        bool nearWhiteTransparent;
    };
    // Only the 15-bit desktop gets a format in which the near-white counts as transparent.
    const Case cases[] = {
        {8, PixelFormat::Xrgb8888, false},  {15, PixelFormat::Rgb555, true},
        {16, PixelFormat::Rgb565, false},   {24, PixelFormat::Xrgb8888, false},
        {32, PixelFormat::Xrgb8888, false},
    };
    // In 15 bits each channel keeps its top 5 bits: 248 >> 3 = 31 and 255 >> 3 = 31, so this
    // colour matches white there, unlike 16 bits, which keep 6 bits of green.
    const QRgb nearWhite = qRgb(255, 248, 255);
    for (const Case& c : cases) {
        DXDraw display;
        display.SetDisplayModeSource(
            std::make_shared<FakeScreen>(std::vector<DisplayMode>{}, c.desktopBits));
        // A fixed 4 × 4 surface, so the result does not depend on any widget size.
        display.SetAutoSize(false);
        display.SetSurfaceWidth(4);
        display.SetSurfaceHeight(4);
        DXImageList list;
        DXImageItem item;
        item.Bitmap = test::BitmapBytes(test::Plain(2, 2, nearWhite));
        list.Items.push_back(std::move(item));
        display.Initialize();
        // The image list converts its tiles to the surface's format before drawing.
        list.PrepareSurfaces(display.SurfacePixelFormat());
        EXPECT_EQ(display.SurfacePixelFormat(), c.format) << c.desktopBits;
        list.Draw(0, display.Surface().Pixels(), 0, 0, 0);
        // The 2 × 2 tile is drawn at (0, 0); black at (1, 1) means the untouched surface showed
        // through, i.e. the tile was treated as transparent.
        EXPECT_EQ(display.Surface().Pixels().At(1, 1) == qRgb(0, 0, 0), c.nearWhiteTransparent)
            << c.desktopBits;
    }
}

// A 300 × 200 mode with FixedSize: the surface stays 300 × 200 while the widget fills the screen,
// and Flip scales it by the largest whole number and centres it on black.
TEST(DXDrawFullScreen, ShowsTheLargestWholeScaleCentredOnBlack) {
    DXForm window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    DXDraw& display = *new DXDraw;
    layout->addWidget(&display);
    window.SetDisplay(&display);
    display.SetDisplayModeSource(
        std::make_shared<FakeScreen>(std::vector<DisplayMode>{{300, 200, 32}}, 24));
    display.Display() = {300, 200, 32};
    display.DisplayFallback().FixedSize = true;
    display.SetOptions(doFullScreen);
    window.show();
    display.Initialize();
    const QSize screen = display.screen()->size();
    // The widget reaches the screen size only once the window has gone full screen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return display.size() == screen; }));
    ASSERT_EQ(SizeOf(display.Surface()), QSize(300, 200));
    QImage pattern(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < pattern.height(); ++y) {
        for (int x = 0; x < pattern.width(); ++x) {
            // Each pixel's colour depends on x and y, so a wrong offset or scale shows up as
            // mismatches.
            pattern.setPixel(x, y, qRgb(x & 255, y, (x * 7 + y * 3) & 255));
        }
    }
    for (int y = 0; y < pattern.height(); ++y) {
        for (int x = 0; x < pattern.width(); ++x) {
            display.Surface().Pixels().Set(x, y, pattern.pixel(x, y));
        }
    }
    display.Flip();
    // E.g. on a 1920 × 1080 screen, min(1920 / 300, 1080 / 200) = min(6, 5) = 5, and the picture
    // is 1500 × 1000 at ((1920 − 1500) / 2, (1080 − 1000) / 2) = (210, 40).
    const int scale = std::min(screen.width() / 300, screen.height() / 200);
    // Scale 2 or more is required so that scaling is actually tested.
    ASSERT_GE(scale, 2);
    EXPECT_EQ(display.PresentationScale(), scale);
    const QRect picture(
        QPoint((screen.width() - 300 * scale) / 2, (screen.height() - 200 * scale) / 2),
        QSize(300, 200) * scale);
    // The one mapping between the picture and the widget, both ways.
    EXPECT_EQ(display.PictureToWidget().mapRect(QRect(0, 0, 300, 200)), picture);
    // A point inside the scaled source pixel (7, 3) maps back to (7, 3) exactly.
    EXPECT_EQ(display.WidgetToPicture().map(QPointF(picture.topLeft() + QPoint(7, 3) * scale)),
              QPointF(7, 3));
    const auto expectedAt = [&](QPoint at) {
        // Inside the picture, integer division by scale gives the source pixel; outside it the
        // screen must be black.
        const QPoint inPicture = at - picture.topLeft();
        return picture.contains(at) ? pattern.pixel(inPicture.x() / scale, inPicture.y() / scale)
                                    : qRgb(0, 0, 0);
    };
    // The whole screen, and a part whose edges cut through the scaled pixels.
    const QRect parts[] = {display.rect(), picture.adjusted(-1, 3, -scale - 1, -5)};
    // The second part starts one pixel left of the picture, in the black border, and its edges
    // fall inside scaled pixels.
    for (const QRect& part : parts) {
        // The grab is converted to RGB32 so its pixels compare with qRgb values.
        const QImage shown = display.grab(part).toImage().convertToFormat(QImage::Format_RGB32);
        int mismatches = 0;
        for (int y = 0; y < part.height(); ++y) {
            for (int x = 0; x < part.width(); ++x) {
                mismatches += shown.pixel(x, y) != expectedAt(part.topLeft() + QPoint(x, y));
            }
        }
        EXPECT_EQ(mismatches, 0) << part.x() << "," << part.y() << " " << part.width() << "x"
                                 << part.height();
    }
}

// With auto initialisation, nothing happens before the window is shown; the first show initialises
// once, and hiding and showing again does not initialise a second time.
TEST(DXDrawAutoInitialize, InitialisesOnceAfterTheWindowIsFirstShown) {
    QWidget window;
    auto* display = new DXDraw(&window);
    display->resize(64, 48);
    display->SetAutoInitialize(true);
    int initialisations = 0;
    QObject::connect(display, &DXDraw::OnInitialize, [&] { ++initialisations; });
    QCoreApplication::processEvents();
    EXPECT_EQ(initialisations, 0);
    window.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return initialisations == 1; }));
    window.hide();
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(initialisations, 1);
    EXPECT_TRUE(display->CanDraw());
}

// No modes under full screen make the automatic Initialize fail; the error becomes exactly one
// box, and a later show neither retries nor adds a box.
TEST(DXDrawAutoInitialize, AFailureGoesToTheErrorBoxAndIsNotRetried) {
    ErrorBoxRecorder recorder;
    QWidget window;
    auto* display = new DXDraw(&window);
    display->SetAutoInitialize(true);
    display->SetOptions(doFullScreen);
    display->SetDisplayModeSource(std::make_shared<FakeScreen>(std::vector<DisplayMode>{}, 24));
    display->Display() = {640, 480, 24};
    window.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !recorder.boxes.empty(); }));
    ASSERT_EQ(recorder.Texts().size(), 1u);
    EXPECT_EQ(recorder.Texts()[0],
              QStringLiteral("Display mode cannot be changed (640x480 24bit)"));
    window.hide();
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.boxes.size(), 1u);
    EXPECT_FALSE(display->Initialized());
}

// Each button's double click is followed by its release; only the left button emits OnDblClick,
// and only on the release.
TEST(DXDrawEvents, OnlyALeftButtonDoubleClickRunsOnDblClick) {
    DXDraw display;
    display.resize(50, 50);
    display.show();
    const std::pair<Qt::MouseButton, int> buttons[] = {
        {Qt::LeftButton, 1}, {Qt::RightButton, 0}, {Qt::MiddleButton, 0}};
    int clicks = 0;
    QObject::connect(&display, &DXDraw::OnDblClick, [&] { ++clicks; });
    for (auto [button, expected] : buttons) {
        clicks = 0;
        QTest::mouseDClick(&display, button);
        EXPECT_EQ(clicks, 0) << "told before the button is up: " << button;
        QTest::mouseRelease(&display, button);
        EXPECT_EQ(clicks, expected) << button;
    }
}

}  // namespace
}  // namespace gravlok
