#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>

namespace gravlok {

// A map is always this size; files that are shorter or narrower only overwrite what they reach.
inline constexpr int MapWidth = 64;
inline constexpr int MapHeight = 45;
inline constexpr std::size_t MapCellCount = static_cast<std::size_t>(MapWidth) * MapHeight;

// Whether (row, column) names a cell of the grid.
constexpr bool InGrid(int row, int column) {
    return row >= 0 && row < MapHeight && column >= 0 && column < MapWidth;
}

// Cell index = row * MapWidth + column, the order the grids keep their cells in.
inline std::size_t CellIndex(int row, int column) {
    assert(InGrid(row, column));
    return static_cast<std::size_t>(row) * MapWidth + static_cast<std::size_t>(column);
}

// Names one of the tile pictures, 0 .. TileCount - 1.
using TileIndex = std::uint8_t;
inline constexpr int TileCount = 62;

}  // namespace gravlok
