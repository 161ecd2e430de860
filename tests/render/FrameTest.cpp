/*
 * Tests the map picture that ComposeMap draws from a tile list and a grid of tile indices: 64 × 45
 * cells of 10 × 10 pixels, 640 × 450 in all. It checks this against tiles Qt decodes itself,
 * against tiles.Draw done cell by cell in each pixel format with key pixels present, and for a
 * tile index the list does not hold. CellAt and CellRect are checked to map pixels to cells and
 * back.
 */
#include "Frame.h"

#include <gtest/gtest.h>

#include <QImage>

#include "OffscreenFrame.h"
#include "TestBitmaps.h"
#include "TilePictures.h"
#include "Tileset.h"

namespace gravlok {
namespace {

// Every tile index in known cells: cell (r, c) holds (r × 64 + c) mod 62.
MapCells EveryTile() {
    // Cell i gets i % TileCount, so the cells cover every tile index; cell (1, 0) is i = 64 and
    // gets 2.
    MapCells cells;
    for (std::size_t i = 0; i < MapCellCount; ++i) {
        cells.SetIndex(i, static_cast<TileIndex>(i % TileCount));
    }
    return cells;
}

TEST(ViewerPicture, EveryCellShowsItsTileAtItsPlace) {
    OffscreenFrame frame;
    const MapCells cells = EveryTile();
    // Filled with gold first, so any pixel that ComposeMap did not write would show.
    frame.Picture.Fill(MakeRgb(255, 199, 0));
    ComposeMap(frame.Picture, frame.Tiles, cells);
    ASSERT_EQ(frame.Picture.Width(), 640);
    ASSERT_EQ(frame.Picture.Height(), 450);
    // Every pixel is the tile's own, black where the tile is black.
    for (int row = 0; row < MapHeight; ++row) {
        for (int column = 0; column < MapWidth; ++column) {
            // Qt's own decoding of the compiled-in bitmap serves as the reference picture for the
            // tile.
            const QImage tile = test::TilePicture(cells.At(row, column));
            for (int y = 0; y < 10; ++y) {
                for (int x = 0; x < 10; ++x) {
                    ASSERT_EQ(frame.Picture.At(column * 10 + x, row * 10 + y), tile.pixel(x, y))
                        << "cell " << row << "," << column << " pixel " << x << "," << y;
                }
            }
        }
    }
}

TEST(ViewerPicture, TheGridIsReadAgainEveryFrame) {
    OffscreenFrame frame;
    MapCells cells;
    ComposeMap(frame.Picture, frame.Tiles, cells);
    // Pixel (635, 445) lies in cell (44, 63), whose tile covers x 630..639 and y 440..449.
    const Rgb before = frame.Picture.At(635, 445);
    cells.Set(44, 63, 53);
    ComposeMap(frame.Picture, frame.Tiles, cells);
    EXPECT_NE(frame.Picture.At(635, 445), before);
    const QImage tile = test::TilePicture(53);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            ASSERT_EQ(frame.Picture.At(630 + x, 440 + y), tile.pixel(x, y)) << x << "," << y;
        }
    }
}

const PixelFormat AllFormats[] = {PixelFormat::Rgb555, PixelFormat::Rgb565, PixelFormat::Rgb888,
                                  PixelFormat::Xrgb8888};

// The built-in tiles with pixels of their key (white) put into a few, one of them all key, so
// that every format has key pixels to leave out.
void PutKeyPixels(DXImageList& tiles) {
    // Tiles 0, 7 and 61 get a few white pixels, and tile 33 is replaced by an all-white 10 × 10
    // picture.
    const std::pair<int, std::vector<QPoint>> changes[] = {
        {0, {{0, 0}, {9, 9}, {4, 5}}},
        {7, {{9, 0}, {0, 9}}},
        {61, {{5, 0}, {5, 1}, {5, 2}}},
    };
    for (const auto& [index, points] : changes) {
        QImage picture = test::TilePicture(index);
        for (const QPoint& point : points) {
            picture.setPixel(point, qRgb(255, 255, 255));
        }
        tiles.Items[static_cast<std::size_t>(index)].Bitmap = test::BitmapBytes(picture);
    }
    tiles.Items[33].Bitmap = test::BitmapBytes(test::Plain(10, 10, qRgb(255, 255, 255)));
}

// However the tiles are prepared and however large the picture, the map's picture is what
// filling it black and drawing each cell's tile at its place gives.
TEST(ComposeMapForEveryPixelFormat, IsBlackWithEachTileDrawnAtItsPlaceLeavingItsKeyPixels) {
    DXImageList tiles;
    LoadTileset(tiles);
    PutKeyPixels(tiles);
    const MapCells cells = EveryTile();
    // Exactly the map's size, one larger than it, and one that cuts the last column and row.
    const std::pair<int, int> sizes[] = {{640, 450}, {657, 481}, {633, 444}};
    for (PixelFormat format : AllFormats) {
        tiles.PrepareSurfaces(format);
        // Tile 7's white pixels give it a key after preparing in each format.
        ASSERT_TRUE(tiles.Items[7].Key().has_value());
        for (const auto& [width, height] : sizes) {
            // A new buffer with each cell drawn by tiles.Draw, while the composed one starts gold,
            // so ComposeMap must clear the picture black itself.
            PixelBuffer expected(width, height);
            for (int row = 0; row < MapHeight; ++row) {
                for (int column = 0; column < MapWidth; ++column) {
                    const PicturePoint at = CellTopLeft(row, column);
                    tiles.Draw(cells.At(row, column), expected, at.X, at.Y, 0);
                }
            }
            PixelBuffer composed(width, height);
            composed.Fill(MakeRgb(255, 199, 0));
            ComposeMap(composed, tiles, cells);
            EXPECT_TRUE(composed == expected)
                << BitCountOf(format) << " bits, " << width << " x " << height;
        }
    }
}

TEST(ComposeMapForEveryPixelFormat, NamesATileTheListLacks) {
    DXImageList tiles;
    LoadTileset(tiles);
    // Only tiles 0..39 remain, but EveryTile names up to 61, so composing throws out_of_range.
    tiles.Items.resize(40);
    tiles.PrepareSurfaces(PixelFormat::Xrgb8888);
    PixelBuffer picture(640, 450);
    EXPECT_THROW(ComposeMap(picture, tiles, EveryTile()), std::out_of_range);
}

TEST(CellAt, FindsTheCellWhoseTileCoversThePoint) {
    struct Case {
        PicturePoint point;
        std::optional<GridCell> cell;
    };
    // With 10-pixel tiles, (405, 127) is column 40, row 12. Points at 640 or 450 and any negative
    // coordinate fall off the grid.
    const Case cases[] = {
        {{0, 0}, GridCell{0, 0}},  {{9, 9}, GridCell{0, 0}},       {{10, 0}, GridCell{0, 1}},
        {{0, 10}, GridCell{1, 0}}, {{405, 127}, GridCell{12, 40}}, {{639, 449}, GridCell{44, 63}},
        {{640, 0}, std::nullopt},  {{0, 450}, std::nullopt},       {{-1, 0}, std::nullopt},
        {{5, -9}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CellAt(c.point), c.cell) << c.point.X << ", " << c.point.Y;
    }
}

TEST(CellAt, TakesEveryPixelOfEachCellsTileBackToItsCell) {
    for (int row = 0; row < MapHeight; ++row) {
        for (int column = 0; column < MapWidth; ++column) {
            const PixelRect tile = CellRect({row, column});
            // Every pixel of each cell's rect, not just its corners, must map back to that cell.
            ASSERT_EQ(tile.Width, TilePixels);
            for (int y = tile.Y; y < tile.Y + tile.Height; ++y) {
                for (int x = tile.X; x < tile.X + tile.Width; ++x) {
                    ASSERT_EQ(CellAt({x, y}), (GridCell{row, column})) << x << ", " << y;
                }
            }
        }
    }
}

}  // namespace
}  // namespace gravlok
