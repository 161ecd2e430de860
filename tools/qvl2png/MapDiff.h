#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "MapBytes.h"
#include "MapCells.h"

namespace gravlok {

// A cell whose byte differs between two maps; a byte is nothing where the file does not reach.
struct CellChange {
    int Row = 0;
    int Column = 0;
    std::optional<std::uint8_t> OldByte;
    TileIndex OldTile = 0;
    std::optional<std::uint8_t> NewByte;
    TileIndex NewTile = 0;

    bool operator==(const CellChange&) const = default;
};

// The cells, row by row, whose bytes differ from the old map's to the new one's, each map as
// one load into a fresh grid reads it. Fails on nothing.
std::vector<CellChange> ChangedCells(const MapCells& oldCells, const MapBytes& oldBytes,
                                     const MapCells& newCells, const MapBytes& newBytes);

}  // namespace gravlok
