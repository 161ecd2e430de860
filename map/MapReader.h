#pragma once

#include <string>

#include "ByteSource.h"
#include "MapBytes.h"
#include "MapCells.h"

namespace gravlok {

// Reads a map's code bytes into `cells`, row by row, overwriting only the cells the data
// reaches. Bytes that would land beyond the last cell are dropped, and reading stops as soon as
// no later byte could land in the grid; a line that runs past the grid before the last row is
// only scanned for its end, which may bring the next row back in. On a read error the cells
// written so far keep their new tiles and the IoError goes to the caller.
void ReadMap(ByteSource& source, MapCells& cells);
// The same, keeping each byte read beside its tile in `bytes`, by the same rules.
void ReadMap(ByteSource& source, MapCells& cells, MapBytes& bytes);

// Opens the map file at `path` and reads it as ReadMap does. Throws IoError ("File not found"
// for an empty path, "File access denied" for anything that is not a regular file) and leaves
// the grid as far as it got.
void LoadMap(const std::string& path, MapCells& cells);
// The same, keeping the bytes beside the tiles.
void LoadMap(const std::string& path, MapCells& cells, MapBytes& bytes);

}  // namespace gravlok
