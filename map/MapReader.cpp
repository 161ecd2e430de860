#include "MapReader.h"

#include "FileByteSource.h"
#include "MapByteReader.h"
#include "TileCodes.h"

namespace gravlok {

namespace {

// A row's bytes run on into the following rows' cells when its line is longer than the grid
// is wide; past the last cell they have nowhere to go.
bool LandsInGrid(int row, int column) {
    return static_cast<std::size_t>(row) * MapWidth + static_cast<std::size_t>(column) <
           MapCellCount;
}

void ReadRow(MapByteReader& reader, MapCells& cells, int row) {
    int column = 0;
    // The first byte of a row is read before the line-end test, so an empty line stores its
    // CR and LF as cells and the next line continues in the same row.
    do {
        const std::uint8_t code = reader.ReadByte();
        if (!LandsInGrid(row, column)) {
            reader.SkipToLineEnd();
            return;
        }
        cells.SetIndex(static_cast<std::size_t>(row) * MapWidth + static_cast<std::size_t>(column),
                       TileIndexOf(code));
        ++column;
    } while (!reader.AtLineEnd());
}

}  // namespace

void ReadMap(ByteSource& source, MapCells& cells) {
    MapByteReader reader(source);
    int row = 0;
    do {
        ReadRow(reader, cells, row);
        // Rows past the last have no cells: nothing after this line could land in the grid.
        if (row == MapHeight - 1) {
            return;
        }
        reader.SkipLine();
        ++row;
    } while (!reader.AtFileEnd());
}

void LoadMap(const std::string& path, MapCells& cells) {
    FileByteSource source(path);
    ReadMap(source, cells);
}

}  // namespace gravlok
