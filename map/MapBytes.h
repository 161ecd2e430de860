#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "MapGeometry.h"

namespace gravlok {

// The byte the map file held at each cell, kept beside MapCells by the reader: the tile tells
// what is shown, the byte what the file says, which differ for a byte that is no tile code. Like
// the tiles it is never cleared: a load overwrites only the cells it reaches, and a cell no load
// has reached holds no byte.
class MapBytes {
  public:
    // The byte last read into the cell; nothing when no load has reached it.
    std::optional<std::uint8_t> At(int row, int column) const {
        const std::size_t index = CellIndex(row, column);
        return read_[index] ? std::optional(codes_[index]) : std::nullopt;
    }

    // Stores the bytes read into the cells from `index` on, which must all be in the grid.
    void Store(std::size_t index, std::span<const std::uint8_t> codes) {
        std::ranges::copy(codes, codes_.begin() + static_cast<std::ptrdiff_t>(index));
        std::fill_n(read_.begin() + static_cast<std::ptrdiff_t>(index), codes.size(), true);
    }

    bool operator==(const MapBytes&) const = default;

  private:
    std::array<std::uint8_t, MapCellCount> codes_{};
    std::array<bool, MapCellCount> read_{};
};

}  // namespace gravlok
