#include "TileResources.h"

#include <cstdio>
#include <stdexcept>

namespace gravlok {

std::string TileFileName(int index) {
    if (index < 0 || index >= static_cast<int>(TileLabels.size())) {
        throw std::out_of_range("no tile " + std::to_string(index));
    }
    char digits[8];
    std::snprintf(digits, sizeof digits, "%02d-", index);
    return digits + std::string(TileLabels[static_cast<std::size_t>(index)]) + ".bmp";
}

std::string TileResourcePath(int index) {
    return ":/tiles/" + TileFileName(index);
}

}  // namespace gravlok
