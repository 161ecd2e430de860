/*
 * Tests DescribeCell's text for one cell of the 45 × 64 grid, built from a MapCells with the tile
 * indices and a MapBytes with the bytes read. The text names the place, the byte in hex (with the
 * character when it is printable, space included), the tile shown and its name. It also says when
 * the byte is no tile code, was never read, or lies past the file's end or at its end mark. Cells
 * outside the grid throw out_of_range.
 */
#include "CellDescription.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "MapReader.h"
#include "MemoryByteSource.h"
#include "TileCodes.h"

namespace gravlok {
namespace {

TEST(DescribeCell, NamesThePlaceTheByteAndTheTileShown) {
    struct Case {
        std::optional<std::uint8_t> code;  // nothing: no load has reached the cell
        int row;
        int column;
        const char* expected;
    };
    // 0x0D, 0x7F and 0xB4 get no character after the hex. Each byte that is no tile code is
    // described as shown as tile 29.
    const Case cases[] = {
        {0x42, 12, 40,
         "row 12, column 40 \u00b7 0x42 'B' \u00b7 tile 24: grey boulder on dark earth"},
        {0x61, 0, 0,
         "row 0, column 0 \u00b7 0x61 'a' is not a tile code: shown as tile 29: dark grey rock "
         "with brown cracks"},
        {0x70, 3, 7,
         "row 3, column 7 \u00b7 0x70 'p' \u00b7 tile 29: dark grey rock with brown cracks"},
        {0xB4, 44, 63,
         "row 44, column 63 \u00b7 0xB4 \u00b7 tile 0: grey metal panel with a red and a black "
         "slot"},
        {0x0D, 1, 0,
         "row 1, column 0 \u00b7 0x0D is not a tile code: shown as tile 29: dark grey "
         "rock with brown cracks"},
        {0x20, 1, 1,
         "row 1, column 1 \u00b7 0x20 ' ' is not a tile code: shown as tile 29: dark "
         "grey rock with brown cracks"},
        {0x7F, 1, 2,
         "row 1, column 2 \u00b7 0x7F is not a tile code: shown as tile 29: dark grey "
         "rock with brown cracks"},
        {0x73, 2, 5, "row 2, column 5 \u00b7 0x73 's' \u00b7 tile 61: yellow and white diamond"},
        {0x48, 2, 6,
         "row 2, column 6 \u00b7 0x48 'H' \u00b7 tile 37: brown twisted root on dark earth, "
         "turned 90\u00b0"},
        {std::nullopt, 44, 63,
         "row 44, column 63 \u00b7 not read yet \u00b7 tile 0: grey metal panel with a red and a "
         "black slot"},
    };
    for (const Case& c : cases) {
        MapCells cells;
        MapBytes bytes;
        // With no code, both containers stay default; the last case expects "not read yet" and
        // tile 0 for such a cell.
        if (c.code) {
            // The tile index comes from TileIndexOf, as a load would set it; the expected texts
            // show it giving 29 for bytes that are no tile code.
            cells.Set(c.row, c.column, TileIndexOf(*c.code));
            // A one-byte span at the cell's flat index, so MapBytes holds the byte the cell was
            // read from.
            bytes.Store(CellIndex(c.row, c.column), {&*c.code, 1});
        }
        EXPECT_EQ(DescribeCell(cells, bytes, c.row, c.column), c.expected);
    }
}

TEST(DescribeCell, TellsAFileThatEndedFromAFileThatHoldsItsEndMark) {
    const struct {
        const char* name;
        std::string file;
        const char* expected;
    } cases[] = {
        {"an empty file", "",
         "row 0, column 0 \u00b7 the file ended before this cell: shown as tile 29: dark grey "
         "rock with brown cracks"},
        {"a file of its end mark", "\x1A" + std::string(70, 'B'),
         "row 0, column 0 \u00b7 0x1A, the end-of-file byte: shown as tile 29: dark grey rock "
         "with brown cracks"},
        {"a file of a byte", "B",
         "row 0, column 0 \u00b7 0x42 'B' \u00b7 tile 24: grey boulder on dark earth"},
    };
    for (const auto& c : cases) {
        MapCells cells;
        MapBytes bytes;
        // Over a map read before, as the viewer reads one map after another.
        for (const std::string& file : {std::string("a"), c.file}) {
            MemoryByteSource source(
                {reinterpret_cast<const std::uint8_t*>(file.data()), file.size()});
            ReadMap(source, cells, bytes);
        }
        // An empty file says the file ended before the cell, while a leading 0x1A is named as the
        // end-of-file byte even with 70 'B's after it.
        EXPECT_EQ(DescribeCell(cells, bytes, 0, 0), c.expected) << c.name;
    }
}

TEST(DescribeCell, RefusesACellOutsideTheGrid) {
    const MapCells cells;
    const MapBytes bytes;
    // Rows run 0..44 and columns 0..63, so each pair is one step past an edge.
    for (const auto& [row, column] : {std::pair{-1, 0}, {0, -1}, {45, 0}, {0, 64}}) {
        EXPECT_THROW(DescribeCell(cells, bytes, row, column), std::out_of_range)
            << row << ", " << column;
    }
}

}  // namespace
}  // namespace gravlok
