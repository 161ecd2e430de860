/*
 * Walks every cell row by row and records each one whose read byte differs between the two maps,
 * with the tile each map's cells hold there.
 */
#include "MapDiff.h"

namespace gravlok {

std::vector<CellChange> ChangedCells(const MapCells& oldCells, const MapBytes& oldBytes,
                                     const MapCells& newCells, const MapBytes& newBytes) {
    std::vector<CellChange> changes;
    for (int row = 0; row < MapHeight; ++row) {
        for (int column = 0; column < MapWidth; ++column) {
            const std::optional<std::uint8_t> before = oldBytes.At(row, column);
            const std::optional<std::uint8_t> after = newBytes.At(row, column);
            // Bytes are compared, not tiles: a cell the old file reaches and the new one does not
            // (a byte against nothing) is a change even when both tiles are equal.
            if (before != after) {
                changes.push_back({row, column, before, oldCells.At(row, column), after,
                                   newCells.At(row, column)});
            }
        }
    }
    return changes;
}

}  // namespace gravlok
