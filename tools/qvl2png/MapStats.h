#pragma once

#include <array>
#include <cstdint>
#include <map>

#include "MapBytes.h"
#include "MapGeometry.h"

namespace gravlok {

// How many cells of a map hold what: each tile's code, each byte that is no tile code, and
// nothing (cells the file does not reach). Together they count every cell.
struct MapStats {
    std::array<int, TileCount> Tiles{};
    std::map<std::uint8_t, int> OtherBytes;
    int Unread = 0;
};

// Counts the bytes a load read into the grid. Fails on nothing.
MapStats CountCells(const MapBytes& bytes);

// Adds the counts of `stats` to those of `total`, as for a level pack's totals.
void AddCounts(MapStats& total, const MapStats& stats);

}  // namespace gravlok
