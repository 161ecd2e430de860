#include "MapReader.h"

#include <algorithm>

#include "FileByteSource.h"
#include "MapByteReader.h"
#include "TileCodes.h"

namespace gravlok {

namespace {

// A line longer than the grid is wide runs on into the following rows' cells; past the last
// cell its bytes have nowhere to go and are dropped.
void StoreCodes(MapCells& cells, std::size_t index, std::span<const std::uint8_t> codes) {
    const std::size_t room = index < MapCellCount ? MapCellCount - index : 0;
    const std::size_t count = std::min(room, codes.size());
    for (std::size_t i = 0; i < count; ++i) {
        cells.SetIndex(index + i, TileIndexOf(codes[i]));
    }
}

void ReadRow(MapByteReader& reader, MapCells& cells, int row) {
    std::size_t index = static_cast<std::size_t>(row) * MapWidth;
    // The first byte of a row is read before the line-end test, so an empty line stores its
    // CR and LF as cells and the next line continues in the same row.
    const std::uint8_t first = reader.ReadByte();
    StoreCodes(cells, index++, {&first, 1});
    for (auto run = reader.ReadUntilLineEnd(); !run.empty(); run = reader.ReadUntilLineEnd()) {
        StoreCodes(cells, index, run);
        index += run.size();
    }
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
