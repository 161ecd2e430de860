#pragma once

#include <array>
#include <cassert>

#include "MapGeometry.h"

namespace gravlok {

// The grid of tile indices the viewer shows, row by row. It starts as tile 0 everywhere and is
// never cleared: each load overwrites only the cells its file reaches.
class MapCells {
  public:
    TileIndex At(int row, int column) const { return cells_[IndexOf(row, column)]; }
    void Set(int row, int column, TileIndex tile) { cells_[IndexOf(row, column)] = tile; }

    // Cell index = row * MapWidth + column.
    TileIndex AtIndex(std::size_t index) const { return cells_[index]; }
    void SetIndex(std::size_t index, TileIndex tile) { cells_[index] = tile; }

    const std::array<TileIndex, MapCellCount>& Cells() const { return cells_; }

    bool operator==(const MapCells&) const = default;

  private:
    static std::size_t IndexOf(int row, int column) {
        assert(row >= 0 && row < MapHeight && column >= 0 && column < MapWidth);
        return static_cast<std::size_t>(row) * MapWidth + static_cast<std::size_t>(column);
    }

    std::array<TileIndex, MapCellCount> cells_{};
};

}  // namespace gravlok
