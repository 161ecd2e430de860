#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ByteSource.h"
#include "MapGeometry.h"

namespace gravlok {

// The cells of the grid a finding is about: a block of `Rows` rows and `Columns` columns from
// its top-left cell, always within the grid.
struct CellBlock {
    int Row = 0;
    int Column = 0;
    int Rows = 1;
    int Columns = 1;

    bool Contains(int row, int column) const {
        return row >= Row && row < Row + Rows && column >= Column && column < Column + Columns;
    }
    bool operator==(const CellBlock&) const = default;
};

// Something in a map file a designer would want to fix, at the line (row) and byte (column) of
// the file where it starts, both counted from 0 as the viewer counts its rows and columns.
struct MapFinding {
    int Row;
    int Column;
    std::string Message;  // a sentence without its row and column
    // Where it shows on the picture: the byte's cell; for a short line the cells it leaves as
    // they were, for missing lines their rows; beyond the grid, the nearest cell (the last row
    // for lines after it).
    CellBlock Cells;

    bool operator==(const MapFinding&) const = default;
};

// Reads the map's lines by the format's rules (a CR, and an LF right after it, ends a line; a
// 0x1A or the data's end ends the map) and reports, in the order of their places in the file:
// lines of another length than 64, another number of lines than 45, bytes in the grid that are
// no tile code, an LF that does not end a line, and data after the 0x1A that ends the map.
// Stops at the 46th line or at `limit` findings. Throws IoError when the bytes cannot be read.
std::vector<MapFinding> CheckMap(ByteSource& source, std::size_t limit);

// CheckMap on the map file at `path`, opened as the viewer opens its maps. Throws IoError.
std::vector<MapFinding> CheckMapFile(const std::string& path, std::size_t limit);

}  // namespace gravlok
