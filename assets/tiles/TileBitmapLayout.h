#pragma once

#include <cstdint>

#include "DibInfo.h"

namespace gravlok {

// The layout every tile bitmap has: the bitmap file header and a BITMAPINFOHEADER, then a square
// picture of TileSide pixels a side at 24 bits per pixel, no colour table, its rows bottom row
// first, each padded to four bytes.
inline constexpr int TileSide = 10;
inline constexpr int TileBitCount = 24;
inline constexpr std::uint32_t TileRowBytes = (TileSide * TileBitCount / 8 + 3) / 4 * 4;
inline constexpr std::uint32_t TileImageSize = TileRowBytes * TileSide;
inline constexpr std::uint32_t TilePixelOffset = DibFileHeaderSize + DibInfoHeaderSize;
inline constexpr std::uint32_t TileFileSize = TilePixelOffset + TileImageSize;

}  // namespace gravlok
