#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ByteSource.h"

namespace gravlok {

// Something in a map file a designer would want to fix, at the line (row) and byte (column) of
// the file where it starts, both counted from 0 as the viewer counts its rows and columns.
struct MapFinding {
    int Row;
    int Column;
    std::string Message;  // a sentence without its row and column

    bool operator==(const MapFinding&) const = default;
};

// Reads the map's lines by the format's rules (a CR, and an LF right after it, ends a line; a
// 0x1A or the data's end ends the map) and reports, in the order of their places in the file:
// lines of another length than 64, another number of lines than 45, bytes in the grid that are
// no tile code, an LF that does not end a line, and data after the 0x1A that ends the map.
// Stops at the 46th line or at `limit` findings. Throws IoError when the bytes cannot be read.
std::vector<MapFinding> CheckMap(ByteSource& source, std::size_t limit);

}  // namespace gravlok
