#include "TileCodes.h"

#include <gtest/gtest.h>

#include <set>

#include "MapCells.h"

namespace gravlok {
namespace {

TEST(TileCodes, KnownCodesAndStrangers) {
    struct Case {
        std::uint8_t code;
        TileIndex tile;
    };
    const Case cases[] = {
        {0xB4, 0},  {0x6B, 1},  {0x73, 61}, {0x70, 29}, {0x61, 29}, {0x31, 14}, {0x4F, 44},
        {0x9A, 60}, {0x00, 29}, {0x0A, 29}, {0x0D, 29}, {0x1A, 29}, {0xFF, 29}, {0x20, 29},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TileIndexOf(c.code), c.tile) << "code 0x" << std::hex << int(c.code);
    }
}

TEST(TileCodes, TableGivesTheWalksResultForEveryByte) {
    for (int code = 0; code < 256; ++code) {
        const auto byte = static_cast<std::uint8_t>(code);
        EXPECT_EQ(TileIndexOf(byte), TileIndexByWalk(byte)) << "code " << code;
    }
}

TEST(TileCodes, EveryCodeNamesItsOwnPosition) {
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
    EXPECT_EQ(cells.AtIndex(1 * 64 + 2), 7);
    cells.SetIndex(2879, 9);
    EXPECT_EQ(cells.At(44, 63), 9);
}

}  // namespace
}  // namespace gravlok
