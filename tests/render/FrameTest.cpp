#include "Frame.h"

#include <gtest/gtest.h>

#include "OffscreenFrame.h"
#include "TestBitmaps.h"
#include "TilePictures.h"
#include "Tileset.h"

namespace gravlok {
namespace {

constexpr QRgb White = qRgb(255, 255, 255);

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
    Surface probe(1, 1, PixelFormat::Xrgb8888);
    probe.Canvas().Font.Size = OverlayFontPoints;
    return probe.Canvas().TextExtent(text);
}

// The map's picture with the tiles prepared for it.
struct ViewerDisplay : testing::Test {
    // Composes a frame and returns its pixels.
    QImage Draw(const MapCells& cells, int frameRate, const std::string& path) {
        ComposeFrame(frame.Picture, frame.Tiles, cells, frameRate, path);
        return frame.Picture.Image();
    }

    OffscreenFrame frame;
};

TEST_F(ViewerDisplay, EveryCellShowsItsTileAtItsPlace) {
    const MapCells cells = EveryTile();
    const QImage picture = Draw(cells, 5, "/maps/level1.qvl");
    ASSERT_EQ(picture.size(), QSize(640, 450));
    // Below the two text lines every pixel is the tile's own, black where the tile is black.
    const int firstRowBelowText = 4;
    for (int row = firstRowBelowText; row < MapHeight; ++row) {
        for (int column = 0; column < MapWidth; ++column) {
            const QImage tile = test::TilePicture(cells.At(row, column));
            for (int y = 0; y < 10; ++y) {
                for (int x = 0; x < 10; ++x) {
                    ASSERT_EQ(picture.pixel(column * 10 + x, row * 10 + y), tile.pixel(x, y))
                        << "cell " << row << "," << column << " pixel " << x << "," << y;
                }
            }
        }
    }
}

TEST_F(ViewerDisplay, TheTextIsWhiteInsideItsTwoBoxesAndNowhereElse) {
    const QImage picture = Draw(EveryTile(), 5, "/home/ann/maps/level1.qvl");
    const QRect fpsBox(QPoint(0, FpsLineY), TextBox("Fps: 5"));
    const QRect mapBox(QPoint(0, MapLineY), TextBox("Map: level1.qvl"));
    int whiteInFps = 0;
    int whiteInMap = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixel(x, y) != White) {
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
    // The same frame drawn with the expected texts written directly must be identical.
    const std::pair<int, std::string> cases[] = {
        {5, "/maps/level1.qvl"}, {4, ""}, {0, "/maps/LEVEL05.QVL"}};
    for (const auto& [rate, path] : cases) {
        const QImage drawn = Draw(EveryTile(), rate, path);
        Surface expected(640, 450, frame.Picture.Format());
        ComposeMap(expected, frame.Tiles, EveryTile());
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

const PixelFormat AllFormats[] = {PixelFormat::Rgb555, PixelFormat::Rgb565, PixelFormat::Rgb888,
                                  PixelFormat::Xrgb8888};

// The overlay of the frame drawn with `path` on a black surface of the format, in 32 bits.
QImage OverlayAlone(PixelFormat format, const std::string& path) {
    Surface surface(640, 450, format);
    DrawOverlay(surface, 5, path);
    return surface.Image().convertToFormat(QImage::Format_RGB32);
}

TEST(OverlayInEveryPixelFormat, IsTheSameWhiteTextInsideItsTwoBoxes) {
    const std::string path = "/home/ann/maps/level1.qvl";
    const QRect fpsBox(QPoint(0, FpsLineY), TextBox("Fps: 5"));
    const QRect mapBox(QPoint(0, MapLineY), TextBox("Map: level1.qvl"));
    const QImage reference = OverlayAlone(PixelFormat::Xrgb8888, path);
    int white = 0;
    for (int y = 0; y < 450; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (reference.pixel(x, y) != qRgb(0, 0, 0)) {
                ASSERT_EQ(reference.pixel(x, y), White) << x << "," << y;
                ASSERT_TRUE(fpsBox.contains(x, y) || mapBox.contains(x, y)) << x << "," << y;
                ++white;
            }
        }
    }
    EXPECT_GT(white, 60);
    for (PixelFormat format : AllFormats) {
        EXPECT_EQ(OverlayAlone(format, path), reference) << BitCountOf(format) << " bits";
    }
}

TEST(OverlayInEveryPixelFormat, LeavesEveryPixelButTheTextsAsItWas) {
    DXImageList tiles;
    LoadTileset(tiles);
    for (PixelFormat format : AllFormats) {
        tiles.PrepareSurfaces(format);
        Surface surface(640, 450, format);
        ComposeMap(surface, tiles, EveryTile());
        const QImage before = surface.Image().copy();
        DrawOverlay(surface, 5, "/maps/level1.qvl");
        const QImage text = OverlayAlone(format, "/maps/level1.qvl");
        for (int y = 0; y < 450; ++y) {
            for (int x = 0; x < 640; ++x) {
                const QRgb expected = text.pixel(x, y) == White ? White : before.pixel(x, y);
                ASSERT_EQ(surface.PixelAt(x, y), expected)
                    << BitCountOf(format) << " bits at " << x << "," << y;
            }
        }
    }
}

// The built-in tiles with pixels of their key (white) put into a few, one of them all key, so
// that every format has key pixels to leave out.
void PutKeyPixels(DXImageList& tiles) {
    const std::pair<int, std::vector<QPoint>> changes[] = {
        {0, {{0, 0}, {9, 9}, {4, 5}}},
        {7, {{9, 0}, {0, 9}}},
        {61, {{5, 0}, {5, 1}, {5, 2}}},
    };
    for (const auto& [index, points] : changes) {
        QImage picture = test::TilePicture(index);
        for (const QPoint& point : points) {
            picture.setPixel(point, White);
        }
        tiles.Items[static_cast<std::size_t>(index)].Bitmap = test::BitmapBytes(picture);
    }
    tiles.Items[33].Bitmap = test::BitmapBytes(test::Plain(10, 10, White));
}

// However the tiles are prepared and however large the surface, the map's picture is what
// filling the surface black and drawing each cell's tile at its place gives.
TEST(ComposeMapInEveryPixelFormat, IsBlackWithEachTileDrawnAtItsPlaceLeavingItsKeyPixels) {
    DXImageList tiles;
    LoadTileset(tiles);
    PutKeyPixels(tiles);
    const MapCells cells = EveryTile();
    const QSize sizes[] = {{640, 450}, {657, 481}, {633, 444}};
    for (PixelFormat format : AllFormats) {
        for (PixelFormat preparedIn : {format, PixelFormat::Xrgb8888}) {
            tiles.PrepareSurfaces(preparedIn);
            ASSERT_TRUE(tiles.Items[7].PreparedSurface().ContainsKeyPixel());
            for (const QSize& size : sizes) {
                Surface expected(size.width(), size.height(), format);
                for (int row = 0; row < MapHeight; ++row) {
                    for (int column = 0; column < MapWidth; ++column) {
                        const QPoint at = CellTopLeft(row, column);
                        tiles.Draw(cells.At(row, column), expected, at.x(), at.y(), 0);
                    }
                }
                Surface composed(size.width(), size.height(), format);
                composed.Fill(qRgb(255, 199, 0));
                ComposeMap(composed, tiles, cells);
                EXPECT_EQ(composed.Image(), expected.Image())
                    << BitCountOf(format) << " bits, tiles in " << BitCountOf(preparedIn) << ", "
                    << size.width() << " x " << size.height();
            }
        }
    }
}

TEST(ComposeMapInEveryPixelFormat, NamesATileTheListLacks) {
    DXImageList tiles;
    LoadTileset(tiles);
    tiles.Items.resize(40);
    tiles.PrepareSurfaces(PixelFormat::Xrgb8888);
    Surface surface(640, 450, PixelFormat::Xrgb8888);
    EXPECT_THROW(ComposeMap(surface, tiles, EveryTile()), std::out_of_range);
}

TEST_F(ViewerDisplay, TheGridIsReadAgainEveryFrame) {
    MapCells cells;
    const QImage before = Draw(cells, 5, "");
    cells.Set(44, 63, 53);
    const QImage after = Draw(cells, 5, "");
    EXPECT_NE(before.pixel(635, 445), after.pixel(635, 445));
    EXPECT_EQ(after.copy(630, 440, 10, 10), test::TilePicture(53));
}

TEST(CellAt, FindsTheCellWhoseTileCoversThePoint) {
    struct Case {
        QPoint point;
        std::optional<GridCell> cell;
    };
    const Case cases[] = {
        {{0, 0}, GridCell{0, 0}},  {{9, 9}, GridCell{0, 0}},       {{10, 0}, GridCell{0, 1}},
        {{0, 10}, GridCell{1, 0}}, {{405, 127}, GridCell{12, 40}}, {{639, 449}, GridCell{44, 63}},
        {{640, 0}, std::nullopt},  {{0, 450}, std::nullopt},       {{-1, 0}, std::nullopt},
        {{5, -9}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CellAt(c.point), c.cell) << c.point.x() << ", " << c.point.y();
    }
}

TEST(CellAt, TakesEachCellsTileBackToItsCell) {
    for (int row = 0; row < MapHeight; ++row) {
        for (int column = 0; column < MapWidth; ++column) {
            const QPoint topLeft = CellTopLeft(row, column);
            for (const QPoint inside :
                 {topLeft, topLeft + QPoint(TilePixels - 1, TilePixels - 1)}) {
                ASSERT_EQ(CellAt(inside), (GridCell{row, column})) << row << ", " << column;
            }
        }
    }
}

}  // namespace
}  // namespace gravlok
