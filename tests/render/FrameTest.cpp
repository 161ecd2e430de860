#include "Frame.h"

#include <gtest/gtest.h>

#include "TilePictures.h"
#include "Tileset.h"

namespace gravlok {
namespace {

constexpr QRgb White = qRgb(255, 255, 255);
constexpr QRgb Gold = qRgb(255, 199, 0);

// Every tile index in known cells: cell (r, c) holds (r × 64 + c) mod 62.
MapCells EveryTile() {
    MapCells cells;
    for (std::size_t i = 0; i < MapCellCount; ++i) {
        cells.SetIndex(i, static_cast<TileIndex>(i % TileCount));
    }
    return cells;
}

// The viewer's display: 640 × 450, the tiles bound to it.
struct ViewerDisplay : testing::Test {
    ViewerDisplay() {
        display.SetAutoSize(false);
        display.SetSurfaceWidth(640);
        display.SetSurfaceHeight(450);
        LoadTileset(tiles);
        tiles.Bind(&display);
    }
    QSize TextBox(const QString& text) {
        Surface probe(1, 1, PixelFormat::Xrgb8888);
        probe.Canvas().Font.Size = OverlayFontPoints;
        return probe.Canvas().TextExtent(text);
    }

    DXDraw display;
    DXImageList tiles;
};

TEST_F(ViewerDisplay, EveryCellShowsItsTileAtItsPlace) {
    display.Initialize();
    const MapCells cells = EveryTile();
    DrawFrame(display, tiles, cells, 5, "/maps/level1.qvl");
    const QImage frame = display.PresentedFrame();
    ASSERT_EQ(frame.size(), QSize(640, 450));
    // Below the two text lines every pixel is the tile's own, black where the tile is black.
    const int firstRowBelowText = 4;
    for (int row = firstRowBelowText; row < MapHeight; ++row) {
        for (int column = 0; column < MapWidth; ++column) {
            const QImage tile = test::TilePicture(cells.At(row, column));
            for (int y = 0; y < 10; ++y) {
                for (int x = 0; x < 10; ++x) {
                    ASSERT_EQ(frame.pixel(column * 10 + x, row * 10 + y), tile.pixel(x, y))
                        << "cell " << row << "," << column << " pixel " << x << "," << y;
                }
            }
        }
    }
}

TEST_F(ViewerDisplay, TheTextIsWhiteInsideItsTwoBoxesAndNowhereElse) {
    display.Initialize();
    DrawFrame(display, tiles, EveryTile(), 5, "/home/ann/maps/level1.qvl");
    const QImage frame = display.PresentedFrame();
    const QRect fpsBox(QPoint(0, FpsLineY), TextBox("Fps: 5"));
    const QRect mapBox(QPoint(0, MapLineY), TextBox("Map: level1.qvl"));
    int whiteInFps = 0;
    int whiteInMap = 0;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            if (frame.pixel(x, y) != White) {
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

TEST_F(ViewerDisplay, TheOverlayShowsTheRateAndTheFileName) {
    display.Initialize();
    // The same frame drawn with the expected texts written directly must be identical.
    const std::pair<int, std::string> cases[] = {
        {5, "/maps/level1.qvl"}, {4, ""}, {0, "/maps/LEVEL05.QVL"}};
    for (const auto& [rate, path] : cases) {
        DrawFrame(display, tiles, EveryTile(), rate, path);
        const QImage drawn = display.PresentedFrame();
        Surface expected(640, 450, display.SurfacePixelFormat());
        ComposeMap(expected, tiles, EveryTile());
        SurfaceCanvas& canvas = expected.Canvas();
        canvas.Brush.Style = BrushStyle::bsClear;
        canvas.Font.Color = Qt::white;
        canvas.Font.Size = 12;
        canvas.TextOut(0, 0, QString("Fps: %1").arg(rate));
        const std::string name = path.empty() ? "" : path.substr(path.rfind('/') + 1);
        canvas.TextOut(0, 16, QString::fromStdString("Map: " + name));
        canvas.Release();
        EXPECT_EQ(drawn, expected.Image().convertToFormat(QImage::Format_RGB32))
            << rate << " " << path;
    }
}

TEST_F(ViewerDisplay, NothingIsDrawnOrPresentedWhenTheDisplayCannotDraw) {
    DrawFrame(display, tiles, EveryTile(), 5, "/maps/level1.qvl");
    EXPECT_TRUE(display.PresentedFrame().isNull()) << "not initialised";
    bool checked = false;
    display.OnFinalize = [&] {
        // While finalising the surface still exists but must not be drawn on.
        display.Surface().Fill(Gold);
        DrawFrame(display, tiles, EveryTile(), 5, "/maps/level1.qvl");
        EXPECT_EQ(display.Surface().PixelAt(100, 100), Gold);
        EXPECT_TRUE(display.PresentedFrame().isNull());
        checked = true;
    };
    display.Initialize();
    display.Finalize();
    EXPECT_TRUE(checked);
}

TEST_F(ViewerDisplay, TheGridIsReadAgainEveryFrame) {
    display.Initialize();
    MapCells cells;
    DrawFrame(display, tiles, cells, 5, "");
    const QImage before = display.PresentedFrame();
    cells.Set(44, 63, 53);
    DrawFrame(display, tiles, cells, 5, "");
    const QImage after = display.PresentedFrame();
    EXPECT_NE(before.pixel(635, 445), after.pixel(635, 445));
    EXPECT_EQ(after.copy(630, 440, 10, 10), test::TilePicture(53));
}

}  // namespace
}  // namespace gravlok
