#include "TileResources.h"

#include <stdexcept>
#include <string>

namespace gravlok {

std::string_view TileResourcePath(int index) {
    if (index < 0 || index >= static_cast<int>(TileResourcePaths.size())) {
        throw std::out_of_range("no tile " + std::to_string(index));
    }
    return TileResourcePaths[static_cast<std::size_t>(index)];
}

}  // namespace gravlok
