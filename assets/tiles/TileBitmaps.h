#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "TileResources.h"

namespace gravlok {

inline constexpr std::size_t TileBitmapCount = TileLabels.size();

// The bitmap file of each tile, by tile index, in the tile layout (TileBitmapLayout.h). Made by
// tilegen from the artwork source as the program is built; the asset tests check it against
// the committed .bmp files.
extern const std::array<std::span<const std::uint8_t>, TileBitmapCount> CompiledTileBitmaps;

}  // namespace gravlok
