#pragma once

#include <string>
#include <vector>

#include "MapBytes.h"
#include "MapGeometry.h"

namespace gravlok {

// The tile an argument names, or why it names none (then Tile is meaningless).
struct TileChoice {
    TileIndex Tile = 0;
    std::string Why;  // empty when the argument names one tile
};

// A whole number is the tile's index; "0xNN" or a single character other than a digit is its
// code byte; anything else is its name as the legend writes it, without regard to case. A name
// that several tiles share names none.
TileChoice ChooseTile(const std::string& argument);

struct CellPlace {
    int Row;
    int Column;
};

// The cells whose byte is the tile's code, row by row.
std::vector<CellPlace> FindTile(const MapBytes& bytes, TileIndex tile);

}  // namespace gravlok
