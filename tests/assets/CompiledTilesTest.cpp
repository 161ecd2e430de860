// The tile bitmaps compiled into the program, which tilegen makes from the artwork source as the
// program is built, are the committed bitmap files byte for byte.

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "CommittedTiles.h"
#include "TileBitmaps.h"
#include "TileResources.h"

namespace gravlok::test {
namespace {

TEST(CompiledTiles, EveryTileBitmapIsTheCommittedFile) {
    ASSERT_EQ(CompiledTileBitmaps.size(), TileLabels.size());
    for (int index = 0; index < static_cast<int>(TileLabels.size()); ++index) {
        const auto compiled = CompiledTileBitmaps[static_cast<std::size_t>(index)];
        const std::vector<std::uint8_t> committed = ReadCommittedBitmap(index);
        ASSERT_FALSE(committed.empty()) << CommittedBitmapPath(index);
        EXPECT_EQ(std::vector<std::uint8_t>(compiled.begin(), compiled.end()), committed)
            << CommittedBitmapPath(index);
    }
}

TEST(CompiledTiles, FileNamesAreIndexAndLabel) {
    for (int index = 0; index < static_cast<int>(TileLabels.size()); ++index) {
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "%02d-", index);
        EXPECT_EQ(TileFileName(index),
                  prefix + std::string(TileLabels[static_cast<std::size_t>(index)]) + ".bmp");
    }
    EXPECT_THROW(TileFileName(-1), std::out_of_range);
    EXPECT_THROW(TileFileName(static_cast<int>(TileLabels.size())), std::out_of_range);
}

}  // namespace
}  // namespace gravlok::test
