#include "TileNames.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

namespace gravlok {
namespace {

// Each tile's name follows its header line in the tile artwork: the description of a drawn
// tile, or for a derived one the name of the tile it comes from, with the turn or the mirroring.
TEST(TileNames, AgreeWithTheTileArtwork) {
    std::ifstream source(GRAVLOK_TILE_SOURCE);
    ASSERT_TRUE(source) << GRAVLOK_TILE_SOURCE;
    const std::regex header(R"(^(\d\d) "[0-9a-f]{2}" (.*)$)");
    const std::regex sameAs(R"(^= same as (\d+)$)");
    const std::regex turned(R"(^= (\d+) rotated (\d+)$)");
    const std::regex mirrored(R"(^= (\d+) transposed$)");
    int headers = 0;
    std::string line;
    while (std::getline(source, line)) {
        std::smatch tile;
        if (!std::regex_match(line, tile, header)) {
            continue;
        }
        const std::size_t index = std::stoul(tile[1]);
        ASSERT_EQ(index, static_cast<std::size_t>(headers++)) << line;
        const std::string description = tile[2];
        std::smatch derived;
        std::string expected = description;
        if (std::regex_match(description, derived, sameAs)) {
            expected = TileNames.at(std::stoul(derived[1]));
        } else if (std::regex_match(description, derived, turned)) {
            expected = std::string(TileNames.at(std::stoul(derived[1]))) + ", turned " +
                       derived[2].str() + "\u00b0";
        } else if (std::regex_match(description, derived, mirrored)) {
            expected = std::string(TileNames.at(std::stoul(derived[1]))) +
                       ", mirrored across its diagonal";
        }
        EXPECT_EQ(TileNames.at(index), expected) << line;
    }
    EXPECT_EQ(headers, TileCount);
}

}  // namespace
}  // namespace gravlok
