#pragma once

#include <cstddef>
#include <cstdint>

namespace gravlok {

// A map is always this size; files that are shorter or narrower only overwrite what they reach.
inline constexpr int MapWidth = 64;
inline constexpr int MapHeight = 45;
inline constexpr std::size_t MapCellCount = static_cast<std::size_t>(MapWidth) * MapHeight;

// Names one of the tile pictures, 0 .. TileCount - 1.
using TileIndex = std::uint8_t;
inline constexpr int TileCount = 62;

}  // namespace gravlok
