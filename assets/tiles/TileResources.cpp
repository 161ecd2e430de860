/*
 * Builds a tile's bitmap file name from its index and its entry in TileLabels, throwing for any
 * index outside that table.
 */
#include "TileResources.h"

#include <stdexcept>

namespace gravlok {

std::string TileFileName(int index) {
    if (index < 0 || index >= static_cast<int>(TileLabels.size())) {
        throw std::out_of_range("no tile " + std::to_string(index));
    }
    std::string name = std::to_string(index);
    // Pads a single digit to two, so index 7 with label "91" gives "07-91.bmp".
    if (name.size() < 2) {
        name.insert(name.begin(), '0');
    }
    name += '-';
    name += TileLabels[static_cast<std::size_t>(index)];
    name += ".bmp";
    return name;
}

}  // namespace gravlok
