// Feeds the map reader arbitrary bytes, whole, in small pieces, in pieces of every size and with
// zero runs as holes, and then the same bytes stretched: the grid and the bytes kept beside it
// must come out as the format's rules, read literally, give them, every cell a valid tile index,
// and nothing next to the grid may change.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <span>
#include <vector>

#include "ChoppyByteSource.h"
#include "LiteralMapReader.h"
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

// Every run of zero bytes, as the holes of a sparse file.
std::vector<gravlok::Hole> ZeroRuns(std::span<const std::uint8_t> bytes) {
    std::vector<gravlok::Hole> holes;
    for (std::size_t begin = 0; begin < bytes.size(); ++begin) {
        if (bytes[begin] == 0) {
            std::size_t end = begin;
            while (end < bytes.size() && bytes[end] == 0) {
                ++end;
            }
            holes.push_back({begin, end});
            begin = end;
        }
    }
    return holes;
}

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

// Each byte `MapWidth` times over, so that any line of a few dozen bytes runs past the grid, where
// the reader stops storing and scans for the line's end in bulk, and a few line ends reach the
// last row, where it stops early: shapes that mutations of a small input seldom reach.
std::vector<std::uint8_t> Stretched(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> stretched;
    stretched.reserve(bytes.size() * gravlok::MapWidth);
    for (const std::uint8_t byte : bytes) {
        stretched.insert(stretched.end(), gravlok::MapWidth, byte);
    }
    return stretched;
}

// Reads from `source` into a grid with guards on either side; aborts on a stray write, a tile
// out of range or a result other than the expected one.
void ExpectRead(gravlok::ByteSource& source, const gravlok::MapCells& expected,
                const gravlok::MapBytes& expectedBytes) {
    GuardedGrid grid{};
    grid.before.fill(Canary);
    grid.after.fill(Canary);
    grid.cells = Filled(UntouchedTile);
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    gravlok::MapCells expected = Filled(UntouchedTile);
    gravlok::MapBytes expectedBytes;
    gravlok::LoadMapLiterally(bytes, expected, &expectedBytes);
    for (const Shape& shape : Shapes) {
        gravlok::MemoryByteSource source(bytes, shape.pieceSize, shape.zeroRunsAreHoles);
        ExpectRead(source, expected, expectedBytes);
    }
    const auto seed = static_cast<std::uint32_t>(size);
    gravlok::ChoppyByteSource choppy(bytes, ZeroRuns(bytes), seed);
    ExpectRead(choppy, expected, expectedBytes);

    const std::vector<std::uint8_t> stretched = Stretched(bytes);
    gravlok::MapCells expectedStretched = Filled(UntouchedTile);
    gravlok::MapBytes expectedStretchedBytes;
    gravlok::LoadMapLiterally(stretched, expectedStretched, &expectedStretchedBytes);
    gravlok::ChoppyByteSource stretchedSource(stretched, ZeroRuns(stretched), seed);
    ExpectRead(stretchedSource, expectedStretched, expectedStretchedBytes);
    return 0;
}
