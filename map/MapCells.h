#pragma once

#include <array>

#include "MapGeometry.h"

namespace gravlok {

// The grid of tile indices the viewer shows, row by row. It starts as tile 0 everywhere and is
// never cleared: each load overwrites only the cells its file reaches.
class MapCells {
  public:
    TileIndex At(int row, int column) const { return cells_[CellIndex(row, column)]; }
    void Set(int row, int column, TileIndex tile) { cells_[CellIndex(row, column)] = tile; }

    TileIndex AtIndex(std::size_t index) const { return cells_[index]; }
    void SetIndex(std::size_t index, TileIndex tile) { cells_[index] = tile; }

    const std::array<TileIndex, MapCellCount>& Cells() const { return cells_; }

    bool operator==(const MapCells&) const = default;

  private:
    std::array<TileIndex, MapCellCount> cells_{};
};

}  // namespace gravlok
