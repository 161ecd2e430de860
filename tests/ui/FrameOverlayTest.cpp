#include "FrameOverlay.h"

#include <gtest/gtest.h>

#include <QImage>

#include "Frame.h"
#include "OffscreenFrame.h"
#include "Tileset.h"

namespace gravlok {
namespace {

constexpr QRgb WhiteText = qRgb(255, 255, 255);

// Every tile index in known cells: cell (r, c) holds (r × 64 + c) mod 62.
MapCells EveryTile() {
    MapCells cells;
    for (std::size_t i = 0; i < MapCellCount; ++i) {
        cells.SetIndex(i, static_cast<TileIndex>(i % TileCount));
    }
    return cells;
}

// The box an overlay line fills.
QSize TextBox(const QString& text) {
    Surface probe(1, 1);
    probe.Canvas().Font.Size = OverlayFontPoints;
    return probe.Canvas().TextExtent(text);
}

// The viewer's frame on a surface of the map's size, with the tiles prepared for it.
struct ViewerFrame : testing::Test {
    QImage Draw(const MapCells& cells, int frameRate, const std::string& path) {
        ComposeFrame(surface, frame.Tiles, cells, frameRate, path);
        return surface.Image();
    }

    OffscreenFrame frame;
    Surface surface{FrameWidth, FrameHeight};
};

TEST_F(ViewerFrame, TheTextIsWhiteInsideItsTwoBoxesAndNowhereElse) {
    const QImage picture = Draw(EveryTile(), 5, "/home/ann/maps/level1.qvl");
    const QRect fpsBox(QPoint(0, FpsLineY), TextBox("Fps: 5"));
    const QRect mapBox(QPoint(0, MapLineY), TextBox("Map: level1.qvl"));
    int whiteInFps = 0;
    int whiteInMap = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixel(x, y) != WhiteText) {
                continue;
            }
            // No tile has pure white, so every white pixel is text.
            ASSERT_TRUE(fpsBox.contains(x, y) || mapBox.contains(x, y)) << x << "," << y;
            whiteInFps += fpsBox.contains(x, y) && y < MapLineY ? 1 : 0;
            whiteInMap += mapBox.contains(x, y) && !fpsBox.contains(x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(whiteInFps, 20);
    EXPECT_GT(whiteInMap, 40);
}

TEST_F(ViewerFrame, TheOverlayShowsTheRateAndTheFileName) {
    // The same frame drawn with the expected texts written directly must be identical.
    const std::pair<int, std::string> cases[] = {
        {5, "/maps/level1.qvl"}, {4, ""}, {0, "/maps/LEVEL05.QVL"}};
    for (const auto& [rate, path] : cases) {
        const QImage drawn = Draw(EveryTile(), rate, path);
        Surface expected(640, 450);
        ComposeMap(expected.Pixels(), frame.Tiles, EveryTile());
        SurfaceCanvas& canvas = expected.Canvas();
        canvas.Brush.Style = BrushStyle::bsClear;
        canvas.Font.Color = Qt::white;
        canvas.Font.Size = 12;
        canvas.TextOut(0, 0, QString("Fps: %1").arg(rate));
        const std::string name = path.empty() ? "" : path.substr(path.rfind('/') + 1);
        canvas.TextOut(0, 16, QString::fromStdString("Map: " + name));
        canvas.Release();
        EXPECT_EQ(drawn, expected.Image()) << rate << " " << path;
    }
}

// The overlay of the frame drawn with `path` alone on black.
QImage OverlayAlone(const std::string& path) {
    Surface surface(640, 450);
    DrawOverlay(surface.Canvas(), 5, path);
    return surface.Image();
}

// The text is written in 32 bits whatever the display's format; over tiles prepared for each
// format it leaves every other pixel as the tiles show there.
TEST(OverlayForEveryPixelFormat, IsTheSameWhiteTextLeavingEveryOtherPixelAsItWas) {
    const std::string path = "/maps/level1.qvl";
    const QImage text = OverlayAlone(path);
    const QRect fpsBox(QPoint(0, FpsLineY), TextBox("Fps: 5"));
    const QRect mapBox(QPoint(0, MapLineY), TextBox("Map: level1.qvl"));
    int white = 0;
    for (int y = 0; y < 450; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (text.pixel(x, y) != qRgb(0, 0, 0)) {
                ASSERT_EQ(text.pixel(x, y), WhiteText) << x << "," << y;
                ASSERT_TRUE(fpsBox.contains(x, y) || mapBox.contains(x, y)) << x << "," << y;
                ++white;
            }
        }
    }
    EXPECT_GT(white, 60);
    DXImageList tiles;
    LoadTileset(tiles);
    for (PixelFormat format :
         {PixelFormat::Rgb555, PixelFormat::Rgb565, PixelFormat::Rgb888, PixelFormat::Xrgb8888}) {
        tiles.PrepareSurfaces(format);
        Surface surface(640, 450);
        ComposeMap(surface.Pixels(), tiles, EveryTile());
        const QImage before = surface.Image();
        DrawOverlay(surface.Canvas(), 5, path);
        for (int y = 0; y < 450; ++y) {
            for (int x = 0; x < 640; ++x) {
                const QRgb expected =
                    text.pixel(x, y) == WhiteText ? WhiteText : before.pixel(x, y);
                ASSERT_EQ(surface.Pixels().At(x, y), expected)
                    << BitCountOf(format) << " bits at " << x << "," << y;
            }
        }
    }
}

// Frames with the same inputs are the same picture; any input that shows makes them differ.
TEST(FrameInputs, AreTheSameExactlyWhenTheFrameShowsTheSame) {
    const MapCells cells = EveryTile();
    MapCells changed = cells;
    changed.Set(44, 63, 0);
    const auto inputs = [](int width, int height, const MapCells& grid, int rate,
                           const std::string& path) {
        return FrameInputs(width, height, grid, rate, path);
    };
    const auto base = inputs(640, 450, cells, 5, "/maps/a.qvl");
    EXPECT_EQ(inputs(640, 450, cells, 5, "/other/a.qvl"), base) << "the overlay shows the name";
    const std::pair<const char*, std::vector<std::uint8_t>> others[] = {
        {"a cell", inputs(640, 450, changed, 5, "/maps/a.qvl")},
        {"the rate", inputs(640, 450, cells, 4, "/maps/a.qvl")},
        {"the name", inputs(640, 450, cells, 5, "/maps/b.qvl")},
        {"no map", inputs(640, 450, cells, 5, "")},
        {"the width", inputs(641, 450, cells, 5, "/maps/a.qvl")},
        {"the height", inputs(640, 451, cells, 5, "/maps/a.qvl")},
    };
    for (const auto& [what, other] : others) {
        EXPECT_NE(other, base) << what;
    }
}

}  // namespace
}  // namespace gravlok
