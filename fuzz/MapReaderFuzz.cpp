// Feeds the map reader arbitrary bytes: every cell must stay a valid tile index and nothing
// next to the grid may change.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "MapCells.h"
#include "MapReader.h"
#include "MemoryByteSource.h"

namespace {

constexpr std::uint8_t Canary = 0xA5;

struct GuardedGrid {
    std::array<std::uint8_t, 64> before;
    gravlok::MapCells cells;
    std::array<std::uint8_t, 64> after;
};

bool Untouched(const std::array<std::uint8_t, 64>& guard) {
    for (std::uint8_t byte : guard) {
        if (byte != Canary) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    GuardedGrid grid{};
    grid.before.fill(Canary);
    grid.after.fill(Canary);
    gravlok::MemoryByteSource source(std::span<const std::uint8_t>(data, size));
    gravlok::ReadMap(source, grid.cells);
    for (std::uint8_t tile : grid.cells.Cells()) {
        if (tile >= gravlok::TileCount) {
            std::abort();
        }
    }
    if (!Untouched(grid.before) || !Untouched(grid.after)) {
        std::abort();
    }
    return 0;
}
