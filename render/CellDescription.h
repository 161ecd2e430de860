#pragma once

#include <cstdint>
#include <string>

#include "MapBytes.h"
#include "MapCells.h"

namespace gravlok {

// "0x42 'B'", or "0x0D" for a byte that is no printable ASCII character.
std::string ByteText(std::uint8_t code);

// One line naming a cell for a map designer: its row and column (counted from 0 at the top
// left), the byte the file held there (in hex, and as a character when it is printable ASCII)
// and the tile shown, by index and name, e.g.
//   row 12, column 40 · 0x42 'B' · tile 24: grey boulder on dark earth
// A byte that is no tile code is said to be none ("0x61 'a' is not a tile code: shown as tile
// 29: ..."), the file's 0x1A as "0x1A, the end-of-file byte: shown as tile 29: ...", a cell
// where the file ended as "the file ended before this cell: shown as tile 29: ...", and a cell
// no load has reached reads "not read yet". UTF-8. Throws
// std::out_of_range for a cell outside the grid.
std::string DescribeCell(const MapCells& cells, const MapBytes& bytes, int row, int column);

}  // namespace gravlok
