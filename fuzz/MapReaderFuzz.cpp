// Feeds the map reader arbitrary bytes, whole, in small pieces and with zero runs as holes: the
// grid and the bytes kept beside it must come out as the byte-by-byte rules give them, every
// cell a valid tile index, and nothing next to the grid may change.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <span>

#include "ByteByByteMapReader.h"
#include "MapBytes.h"
#include "MapCells.h"
#include "MapReader.h"
#include "MemoryByteSource.h"

namespace {

constexpr std::uint8_t Canary = 0xA5;
// Cells the input does not reach keep this tile, so a stray write shows.
constexpr gravlok::TileIndex UntouchedTile = 7;

struct GuardedGrid {
    std::array<std::uint8_t, 64> before;
    gravlok::MapCells cells;
    gravlok::MapBytes bytes;
    std::array<std::uint8_t, 64> after;
};

struct Shape {
    std::size_t pieceSize;
    bool zeroRunsAreHoles;
};

// Whole, a byte at a time (every read boundary, with holes), and pieces of a few bytes.
constexpr Shape Shapes[] = {
    {std::numeric_limits<std::size_t>::max(), false},
    {1, true},
    {5, false},
};

bool Untouched(const std::array<std::uint8_t, 64>& guard) {
    for (std::uint8_t byte : guard) {
        if (byte != Canary) {
            return false;
        }
    }
    return true;
}

gravlok::MapCells Filled(gravlok::TileIndex tile) {
    gravlok::MapCells cells;
    for (std::size_t i = 0; i < gravlok::MapCellCount; ++i) {
        cells.SetIndex(i, tile);
    }
    return cells;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    gravlok::MapCells expected = Filled(UntouchedTile);
    gravlok::MapBytes expectedBytes;
    gravlok::ReadMapByteByByte(bytes, expected, &expectedBytes);
    for (const Shape& shape : Shapes) {
        GuardedGrid grid{};
        grid.before.fill(Canary);
        grid.after.fill(Canary);
        grid.cells = Filled(UntouchedTile);
        gravlok::MemoryByteSource source(bytes, shape.pieceSize, shape.zeroRunsAreHoles);
        gravlok::ReadMap(source, grid.cells, grid.bytes);
        for (std::uint8_t tile : grid.cells.Cells()) {
            if (tile >= gravlok::TileCount) {
                std::abort();
            }
        }
        if (!Untouched(grid.before) || !Untouched(grid.after) || !(grid.cells == expected) ||
            !(grid.bytes == expectedBytes)) {
            std::abort();
        }
    }
    return 0;
}
