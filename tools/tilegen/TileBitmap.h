#pragma once

#include <cstdint>
#include <vector>

#include "TileImage.h"

namespace gravlok::tilegen {

// The tile as a complete .bmp file in the tile layout: blue-green-red rows, the bottom row first.
std::vector<std::uint8_t> EncodeTileBitmap(const TileImage& image);

}  // namespace gravlok::tilegen
