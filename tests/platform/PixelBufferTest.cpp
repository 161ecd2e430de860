/*
 * Tests PixelBuffer, a block of Rgb pixels, and its drawing: filling all of it or a clipped area,
 * and copying another buffer or part of one with an optional key colour. It also tests DrawGrid,
 * which tiles equal-sized pictures following a list of indices. Each drawing test builds the
 * expected picture with plain pixel loops or repeated Draw calls and compares every pixel, so
 * clipping and keying are checked at every edge. New buffers start black, and the expected values
 * rely on that.
 */
#include "PixelBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace gravlok {
namespace {

constexpr Rgb NearWhite = MakeRgb(255, 248, 255);
constexpr Rgb Earth = MakeRgb(64, 39, 0);
constexpr Rgb Gold = MakeRgb(255, 199, 0);

// A 4 × 3 picture: gold with a white (key) pixel at (1, 1) and earth at (3, 2).
PixelBuffer KeyedPicture() {
    PixelBuffer picture(4, 3);
    picture.Fill(Gold);
    picture.Set(1, 1, White);
    picture.Set(3, 2, Earth);
    return picture;
}

TEST(PixelBuffer, IsBlackOfItsSizeAndNullBelowOnePixel) {
    const PixelBuffer picture(7, 5);
    EXPECT_EQ(picture.Width(), 7);
    EXPECT_EQ(picture.Height(), 5);
    // Four bytes a pixel: 7 × 4 = 28. Row and Data step in whole pixels, so row 1 starts 7 after
    // Data.
    EXPECT_EQ(picture.BytesPerLine(), 28u);
    EXPECT_EQ(picture.At(6, 4), Black);
    EXPECT_EQ(picture.Row(1), picture.Data() + 7) << "rows follow each other without padding";
    // A zero or negative side gives a null buffer.
    EXPECT_TRUE(PixelBuffer(0, 5).IsNull());
    EXPECT_TRUE(PixelBuffer(5, -1).IsNull());
    PixelBuffer copied = picture;
    copied.Set(0, 0, Gold);
    EXPECT_EQ(picture.At(0, 0), Black) << "a copy has pixels of its own";
    const PixelBuffer moved = std::move(copied);
    EXPECT_EQ(moved.At(0, 0), Gold);
    EXPECT_TRUE(copied.IsNull());  // NOLINT(bugprone-use-after-move): what a move leaves
}

TEST(PixelBuffer, FillOfAnAreaSetsItsPixelsClippedToThePicture) {
    // Each area is left, top, width, height: {-3, 3, 5, 9} clips to columns 0 to 1 and rows 3 to
    // 4, and {9, 9, 2, 2} touches nothing.
    const PixelRect areas[] = {
        {2, 1, 3, 2}, {0, 0, 7, 2}, {-3, 3, 5, 9}, {6, -1, 4, 4}, {9, 9, 2, 2}};
    for (const PixelRect& area : areas) {
        PixelBuffer picture(7, 5);
        picture.Fill(area, Earth);
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 7; ++x) {
                ASSERT_EQ(picture.At(x, y), area.Contains(x, y) ? Earth : Black) << x << "," << y;
            }
        }
    }
}

TEST(PixelBuffer, DrawClipsAtEveryEdgeAndLeavesOutTheKeyOnlyWhenGivenOne) {
    // Corners and edges beyond each side, and wholly outside.
    const std::pair<int, int> places[] = {{-2, -1}, {4, -2}, {-3, 3},  {3, 3},  {1, 1},
                                          {-1, 1},  {5, 1},  {10, 10}, {-4, -3}};
    // The 4 × 3 source on a 6 × 5 target: (-2, -1) loses its top-left, (3, 3) its bottom-right,
    // and (10, 10) and (-4, -3) leave nothing.
    const PixelBuffer source = KeyedPicture();
    for (const std::optional<Rgb> key : {std::optional<Rgb>(White), std::optional<Rgb>()}) {
        for (auto [left, top] : places) {
            PixelBuffer target(6, 5);
            target.Draw(source, left, top, key);
            for (int y = 0; y < 5; ++y) {
                for (int x = 0; x < 6; ++x) {
                    const bool inside = x >= left && x < left + 4 && y >= top && y < top + 3;
                    Rgb expected = inside ? source.At(x - left, y - top) : Black;
                    // With a key, key-coloured source pixels are not drawn, so the target keeps
                    // its black there; without one, the white is copied.
                    expected = key && expected == *key ? Black : expected;
                    ASSERT_EQ(target.At(x, y), expected)
                        << left << "," << top << " at " << x << "," << y << (key ? " keyed" : "");
                }
            }
        }
    }
}

TEST(PixelBuffer, DrawsAPartOfTheSource) {
    PixelBuffer target(4, 4);
    // The part {2, 1, 2, 2} is source columns 2 to 3 and rows 1 to 2: gold at (2, 1) lands at (0,
    // 0), earth at (3, 2) at (1, 1), and nothing beyond 2 × 2.
    target.Draw(KeyedPicture(), {2, 1, 2, 2}, 0, 0);
    EXPECT_EQ(target.At(0, 0), Gold);
    EXPECT_EQ(target.At(1, 1), Earth);
    EXPECT_EQ(target.At(2, 0), Black);
    EXPECT_EQ(target.At(0, 2), Black);
}

// A 3 × 2 picture of one colour with white at its top-left corner.
PixelBuffer Cell(Rgb colour) {
    PixelBuffer picture(3, 2);
    picture.Fill(colour);
    picture.Set(0, 0, White);
    return picture;
}

TEST(PixelBufferGrid, ShowsWhatDrawingEachCellAtItsPlaceShows) {
    const PixelBuffer gold = Cell(Gold);
    const PixelBuffer earth = Cell(Earth);
    // Cells wide enough for the copy of whole 16-byte chunks.
    PixelBuffer wideGold(10, 2);
    // Ten pixels are 40 bytes: two whole 16-byte chunks and 8 bytes over.
    wideGold.Fill(Gold);
    PixelBuffer wideEarth(10, 2);
    // Only columns 3 to 7 are earth and the rest black, so a chunk copied to the wrong place would
    // show.
    wideEarth.Fill({3, 0, 5, 2}, Earth);
    struct Case {
        const char* name;
        std::vector<const PixelBuffer*> pictures;
        std::vector<std::uint8_t> cells;
        int columns;
        int width;
        int height;
    };
    // Cells run row by row, columns to a row. Two by two cells of 3 × 2 fill 6 × 4 exactly; three
    // by three need 9 × 6 on 8 × 5; four columns need 12 on 10, with the fifth cell alone on row
    // two; three 10-pixel cells need 30 on 27.
    const Case cases[] = {
        {"whole cells", {&gold, &earth}, {0, 1, 1, 0}, 2, 6, 4},
        {"cut at the right and bottom", {&gold, &earth}, {1, 0, 0, 1, 1, 1, 0, 0, 0}, 3, 8, 5},
        {"a short last row, more than fit", {&earth, &gold}, {0, 1, 1, 0, 1}, 4, 10, 6},
        {"tile-wide cells, cut", {&wideEarth, &wideGold}, {0, 1, 1, 0, 0, 1}, 3, 27, 5},
    };
    for (const Case& c : cases) {
        // The expected grid is built with keyless Draw calls on the same near-white, so places no
        // cell covers keep it.
        PixelBuffer expected(c.width, c.height);
        expected.Fill(NearWhite);
        PixelBuffer grid(c.width, c.height);
        grid.Fill(NearWhite);
        const int cellWidth = c.pictures[0]->Width();
        const int cellHeight = c.pictures[0]->Height();
        for (std::size_t i = 0; i < c.cells.size(); ++i) {
            const int column = static_cast<int>(i) % c.columns;
            const int row = static_cast<int>(i) / c.columns;
            expected.Draw(*c.pictures[c.cells[i]], column * cellWidth, row * cellHeight);
        }
        grid.DrawGrid(c.pictures, c.cells, c.columns);
        EXPECT_TRUE(grid == expected) << c.name;
    }
}

TEST(PixelBufferGrid, RefusesPicturesOfTwoSizesNoColumnsAndACellNamingNoPicture) {
    const PixelBuffer small(3, 2);
    const PixelBuffer large(4, 2);
    PixelBuffer target(8, 8);
    const std::vector<const PixelBuffer*> twoSizes{&small, &large};
    const std::vector<const PixelBuffer*> one{&small};
    const std::vector<std::uint8_t> cells{0, 0, 0};
    // Pictures of two sizes and zero columns are invalid arguments; cell 1 with only one picture
    // is out of range.
    EXPECT_THROW(target.DrawGrid(twoSizes, cells, 2), std::invalid_argument);
    EXPECT_THROW(target.DrawGrid(one, cells, 0), std::invalid_argument);
    EXPECT_THROW(target.DrawGrid(one, std::vector<std::uint8_t>{0, 1}, 2), std::out_of_range);
}

}  // namespace
}  // namespace gravlok
