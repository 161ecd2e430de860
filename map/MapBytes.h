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
// has reached holds no byte. A file that ends before its first byte still gives cell (0, 0) the
// tile of 0x1A; the cell then holds no byte either, but is known to be where the file ended.
class MapBytes {
  public:
    // The byte last read into the cell; nothing when no load has reached it, or the last one
    // found the file ended there.
    std::optional<std::uint8_t> At(int row, int column) const {
        const std::size_t index = CellIndex(row, column);
        return states_[index] == State::Byte ? std::optional(codes_[index]) : std::nullopt;
    }

    // Whether the last load that reached the cell found the file ended there.
    bool EndedAt(int row, int column) const {
        return states_[CellIndex(row, column)] == State::Ended;
    }

    // Stores the bytes read into the cells from `index` on, which must all be in the grid.
    void Store(std::size_t index, std::span<const std::uint8_t> codes) {
        const auto start = static_cast<std::ptrdiff_t>(index);
        std::ranges::copy(codes, codes_.begin() + start);
        std::fill_n(states_.begin() + start, codes.size(), State::Byte);
    }

    // Notes that the file ended at the cell at `index`, which must be in the grid.
    void StoreEnd(std::size_t index) {
        codes_[index] = 0;
        states_[index] = State::Ended;
    }

    bool operator==(const MapBytes&) const = default;

  private:
    enum class State : std::uint8_t { NotRead, Byte, Ended };

    std::array<std::uint8_t, MapCellCount> codes_{};
    std::array<State, MapCellCount> states_{};
};

}  // namespace gravlok
