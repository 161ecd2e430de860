#include "MapReader.h"

#include "FileByteSource.h"
#include "MapByteReader.h"
#include "TileCodes.h"

namespace gravlok {

namespace {

// Where a load puts what it reads: the tiles, and the bytes too when they are kept.
struct Grids {
    MapCells& cells;
    MapBytes* bytes;
};

// A file that has ended gives its cell the tile of 0x1A; the bytes note that no byte was there.
void StoreEnd(Grids grids, std::size_t index) {
    if (grids.bytes != nullptr) {
        grids.bytes->StoreEnd(index);
    }
    grids.cells.SetIndex(index, TileIndexOf(MapByteReader::EndOfFile));
}

void StoreCodes(Grids grids, std::size_t index, std::span<const std::uint8_t> codes) {
    if (grids.bytes != nullptr) {
        grids.bytes->Store(index, codes);
    }
    for (const std::uint8_t code : codes) {
        grids.cells.SetIndex(index++, TileIndexOf(code));
    }
}

// Reads one line into the row's cells. A line longer than the grid is wide runs on into the
// following rows' cells; past the last cell its bytes have nowhere to go. Returns false when
// no later byte could land in the grid.
bool ReadRow(MapByteReader& reader, Grids grids, int row) {
    std::size_t index = static_cast<std::size_t>(row) * MapWidth;
    // The first byte of a row is read before the line-end test, so an empty line stores its
    // CR and LF as cells and the next line continues in the same row.
    const std::uint8_t first = reader.ReadByte();
    if (first == MapByteReader::EndOfFile && reader.AtDataEnd()) {
        StoreEnd(grids, index++);
    } else {
        StoreCodes(grids, index++, {&first, 1});
    }
    while (index < MapCellCount) {
        const auto run = reader.ReadUntilLineEnd(MapCellCount - index);
        if (run.empty()) {
            return row < MapHeight - 1;
        }
        StoreCodes(grids, index, run);
        index += run.size();
    }
    // Rows past the last have no cells, so once the last row is full nothing more can land;
    // an earlier row's CR still starts a row that is back inside the grid.
    if (row == MapHeight - 1) {
        return false;
    }
    reader.SkipToLineEnd();
    return true;
}

void ReadInto(ByteSource& source, Grids grids) {
    MapByteReader reader(source);
    for (int row = 0; ReadRow(reader, grids, row); ++row) {
        reader.SkipLine();
        if (reader.AtFileEnd()) {
            return;
        }
    }
}

}  // namespace

void ReadMap(ByteSource& source, MapCells& cells) {
    ReadInto(source, {cells, nullptr});
}

void ReadMap(ByteSource& source, MapCells& cells, MapBytes& bytes) {
    ReadInto(source, {cells, &bytes});
}

void LoadMap(const std::string& path, MapCells& cells) {
    FileByteSource source(path);
    ReadMap(source, cells);
}

void LoadMap(const std::string& path, MapCells& cells, MapBytes& bytes) {
    FileByteSource source(path);
    ReadMap(source, cells, bytes);
}

}  // namespace gravlok
