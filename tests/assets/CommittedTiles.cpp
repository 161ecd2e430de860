/*
 * Finds and reads the tile files committed in the source tree, so that tests can compare them with
 * what the program and tilegen produce. A bitmap's path is the tiles folder, then the index as two
 * digits, a dash, the tile's label and ".bmp".
 */
#include "CommittedTiles.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "TileResources.h"
#include "TileSourceParser.h"

namespace gravlok::test {

std::string CommittedBitmapPath(int index) {
    char name[16];
    std::snprintf(name, sizeof name, "%02d-", index);
    return std::string(GRAVLOK_TILES_DIR) + "/" + name +
           std::string(TileLabels[static_cast<std::size_t>(index)]) + ".bmp";
}

std::vector<std::uint8_t> ReadCommittedBitmap(int index) {
    return ReadWholeFile(CommittedBitmapPath(index));
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened reads as an empty vector.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<tilegen::SourceTile> CommittedSource() {
    const std::vector<std::uint8_t> text =
        ReadWholeFile(std::string(GRAVLOK_TILES_DIR) + "/tiles.txt");
    return tilegen::ParseTileSource(std::string(text.begin(), text.end()));
}

}  // namespace gravlok::test
