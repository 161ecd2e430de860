#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "TileImage.h"

namespace gravlok::tilegen {

// The layout every tile file has: file header, BITMAPINFOHEADER, 24-bit rows padded to 4 bytes.
inline constexpr std::size_t BitmapFileHeaderSize = 14;
inline constexpr std::size_t BitmapInfoHeaderSize = 40;
inline constexpr std::size_t BitmapRowSize = 32;
inline constexpr std::size_t BitmapPixelDataSize = BitmapRowSize * TileSide;
inline constexpr std::size_t BitmapFileSize =
    BitmapFileHeaderSize + BitmapInfoHeaderSize + BitmapPixelDataSize;

// The tile as a complete .bmp file: blue-green-red rows, the bottom row first.
std::vector<std::uint8_t> EncodeTileBitmap(const TileImage& image);

}  // namespace gravlok::tilegen
