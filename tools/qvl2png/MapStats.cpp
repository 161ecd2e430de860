/*
 * Tallies a map's grid cell by cell into tiles by index, other bytes by value and unread cells,
 * and sums such tallies over several maps.
 */
#include "MapStats.h"

#include "TileCodes.h"

namespace gravlok {

MapStats CountCells(const MapBytes& bytes) {
    MapStats stats;
    for (int row = 0; row < MapHeight; ++row) {
        for (int column = 0; column < MapWidth; ++column) {
            const std::optional<std::uint8_t> code = bytes.At(row, column);
            if (!code) {
                ++stats.Unread;
            } else if (IsTileCode(*code)) {
                ++stats.Tiles[TileIndexOf(*code)];
            } else {
                // operator[] starts a byte's count at 0, so only bytes that occur get an entry.
                ++stats.OtherBytes[*code];
            }
        }
    }
    return stats;
}

void AddCounts(MapStats& total, const MapStats& stats) {
    for (std::size_t tile = 0; tile < stats.Tiles.size(); ++tile) {
        total.Tiles[tile] += stats.Tiles[tile];
    }
    // A byte seen only in `stats` gets a new entry in `total` the same way.
    for (const auto& [code, count] : stats.OtherBytes) {
        total.OtherBytes[code] += count;
    }
    total.Unread += stats.Unread;
}

}  // namespace gravlok
