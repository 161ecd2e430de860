#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "ColorTable.h"

namespace gravlok {

// The header fields of a device-independent bitmap file (BITMAPFILEHEADER + BITMAPINFOHEADER)
// and its colour table.
struct DibInfo {
    std::uint32_t FileSize = 0;
    std::uint32_t PixelOffset = 0;
    std::uint32_t HeaderSize = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;  // negative: the top row comes first
    std::uint16_t Planes = 0;
    std::uint16_t BitCount = 0;
    std::uint32_t Compression = 0;
    std::uint32_t ImageSize = 0;
    std::uint32_t ColorsUsed = 0;
    std::vector<PaletteEntry> ColorTable;  // empty above 8 bits per pixel
};

inline constexpr std::size_t DibFileHeaderSize = 14;
inline constexpr std::size_t DibInfoHeaderSize = 40;

// Reads the headers and the colour table. Throws std::runtime_error when the bytes are not a
// bitmap file ("BM") or end inside its headers or colour table.
DibInfo ReadDibInfo(std::span<const std::uint8_t> bytes);

}  // namespace gravlok
