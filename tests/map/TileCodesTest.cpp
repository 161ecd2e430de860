/*
 * Checks the tile code table against a separately typed list and checks lookups in both
 * directions. Bytes outside the table must give tile 29 without counting as tile codes. The table
 * lookup must agree with TileIndexByWalk for all 256 bytes. MapCells must start all zero and store
 * its cells row after row.
 */
#include "TileCodes.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>

#include "MapCells.h"

namespace gravlok {
namespace {

TEST(TileCodes, KnownCodesAndStrangers) {
    struct Case {
        std::uint8_t code;
        TileIndex tile;
    };
    // Bytes outside the table, such as 0x61 and 0x00, are expected to give tile 29, the same tile
    // its own code 0x70 gives.
    const Case cases[] = {
        {0xB4, 0},  {0x6B, 1},  {0x73, 61}, {0x70, 29}, {0x61, 29}, {0x31, 14}, {0x4F, 44},
        {0x9A, 60}, {0x00, 29}, {0x0A, 29}, {0x0D, 29}, {0x1A, 29}, {0xFF, 29}, {0x20, 29},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TileIndexOf(c.code), c.tile) << "code 0x" << std::hex << int(c.code);
    }
}

TEST(TileCodes, EveryTileHasItsPublishedCode) {
    struct Entry {
        TileIndex tile;
        std::uint8_t code;
    };
    // Typed from the table of tile codes, column by column, not copied from TileCodes.
    const Entry published[] = {
        {0, 0xB4},  {1, 0x6B},  {2, 0x6C},  {3, 0x6D},  {4, 0x79},  {5, 0x90},  {6, 0x8F},
        {7, 0x91},  {8, 0x9B},  {9, 0x9C},  {10, 0xA4}, {11, 0xAA}, {12, 0xB3}, {13, 0x65},
        {14, 0x31}, {15, 0x32}, {16, 0x33}, {17, 0x34}, {18, 0x35}, {19, 0x36}, {20, 0x37},
        {21, 0x38}, {22, 0x39}, {23, 0x41}, {24, 0x42}, {25, 0x43}, {26, 0x44}, {27, 0x45},
        {28, 0x46}, {29, 0x70}, {30, 0x71}, {31, 0xAC}, {32, 0xAD}, {33, 0xAE}, {34, 0x30},
        {35, 0x6F}, {36, 0x47}, {37, 0x48}, {38, 0x49}, {39, 0x4A}, {40, 0x4B}, {41, 0x4C},
        {42, 0x4D}, {43, 0x4E}, {44, 0x4F}, {45, 0x50}, {46, 0x51}, {47, 0x52}, {48, 0x53},
        {49, 0x54}, {50, 0x55}, {51, 0x56}, {52, 0x92}, {53, 0x93}, {54, 0x94}, {55, 0x95},
        {56, 0x96}, {57, 0x97}, {58, 0x98}, {59, 0x99}, {60, 0x9A}, {61, 0x73},
    };
    // ASSERT ends the test on a length mismatch before the loop indexes TileCodes with every
    // listed tile.
    ASSERT_EQ(std::size(published), TileCodes.size());
    for (const Entry& entry : published) {
        EXPECT_EQ(TileCodes[entry.tile], entry.code) << "tile " << int(entry.tile);
        EXPECT_EQ(TileIndexOf(entry.code), entry.tile) << "tile " << int(entry.tile);
    }
}

TEST(TileCodes, OnlyTheTablesBytesAreTileCodes) {
    const std::set<std::uint8_t> codes(TileCodes.begin(), TileCodes.end());
    // The counter is an int because a uint8_t counter would wrap before reaching 256 and the loop
    // would never end.
    for (int code = 0; code < 256; ++code) {
        const auto byte = static_cast<std::uint8_t>(code);
        EXPECT_EQ(IsTileCode(byte), codes.contains(byte)) << "code " << code;
    }
    // The default tile's own code is one, though every stranger shows its tile too.
    EXPECT_TRUE(IsTileCode(0x70));
    // 0x61 also maps to tile 29, so IsTileCode cannot be derived from whether TileIndexOf returns
    // 29.
    EXPECT_FALSE(IsTileCode(0x61));
}

TEST(TileCodes, TableGivesTheWalksResultForEveryByte) {
    for (int code = 0; code < 256; ++code) {
        const auto byte = static_cast<std::uint8_t>(code);
        EXPECT_EQ(TileIndexOf(byte), TileIndexByWalk(byte)) << "code " << code;
    }
}

TEST(TileCodes, EveryCodeNamesItsOwnPosition) {
    // Equal sizes mean no two tiles share a code, so each code leads back to exactly one position.
    EXPECT_EQ(std::set<std::uint8_t>(TileCodes.begin(), TileCodes.end()).size(), TileCodes.size());
    for (int index = 0; index < TileCount; ++index) {
        EXPECT_EQ(TileIndexOf(TileCodes[static_cast<std::size_t>(index)]), index);
    }
}

TEST(MapCells, StartsAsTileZeroEverywhere) {
    const MapCells cells;
    for (std::size_t i = 0; i < MapCellCount; ++i) {
        ASSERT_EQ(cells.AtIndex(i), 0) << "cell " << i;
    }
    EXPECT_EQ(cells.Cells().size(), 2880u);
}

TEST(MapCells, RowByRowLayout) {
    MapCells cells;
    cells.Set(1, 2, 7);
    // Rows are 64 cells wide, so row 1, column 2 is index 66. Index 2879 is 44 * 64 + 63, the last
    // cell of 45 rows and 2880 cells.
    EXPECT_EQ(cells.AtIndex(1 * 64 + 2), 7);
    cells.SetIndex(2879, 9);
    EXPECT_EQ(cells.At(44, 63), 9);
}

}  // namespace
}  // namespace gravlok
