#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "DXImageList.h"

namespace gravlok {

// Replaces the list's items with the 62 built-in tiles, item i being tile index i, each with its
// label and the settings every tile has (one pattern, transparent with clNone). Throws
// std::runtime_error naming the tile's bitmap file when one is not in the tile layout.
void LoadTileset(DXImageList& list);

// Throws std::runtime_error naming `name` unless the bytes are a tile bitmap exactly, in the
// layout TileBitmapLayout.h gives, one plane and no compression.
void CheckTileBitmap(std::span<const std::uint8_t> bytes, const std::string& name);

}  // namespace gravlok
