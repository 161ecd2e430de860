/*
 * Reads the size, layout and colour table of a bitmap file from its bytes, throwing
 * std::runtime_error when they are too short or of a kind it does not take.
 */
#include "DibInfo.h"

#include <algorithm>
#include <stdexcept>

namespace gravlok {
namespace {

// Little-endian, as the bitmap format stores its fields.
std::uint32_t U32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
           std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
}
std::uint16_t U16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

}  // namespace

DibInfo ReadDibInfo(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < DibFileHeaderSize + DibInfoHeaderSize || bytes[0] != 'B' ||
        bytes[1] != 'M') {
        throw std::runtime_error("not a bitmap file");
    }
    DibInfo info;
    info.FileSize = U32(bytes, 2);
    info.PixelOffset = U32(bytes, 10);
    const std::size_t header = DibFileHeaderSize;
    info.HeaderSize = U32(bytes, header);
    if (info.HeaderSize < DibInfoHeaderSize) {
        throw std::runtime_error("bitmap header of an unsupported kind");
    }
    // Cast to signed: the format's widths and heights are signed, a negative height marking rows
    // stored top-down.
    info.Width = static_cast<std::int32_t>(U32(bytes, header + 4));
    info.Height = static_cast<std::int32_t>(U32(bytes, header + 8));
    info.Planes = U16(bytes, header + 12);
    info.BitCount = U16(bytes, header + 14);
    info.Compression = U32(bytes, header + 16);
    info.ImageSize = U32(bytes, header + 20);
    info.ColorsUsed = U32(bytes, header + 32);
    if (info.BitCount <= 8) {
        // At most 2^BitCount entries; a ColorsUsed of 0 means all of them and a larger value is
        // capped, so an 8-bit file gives 256.
        const std::size_t maxColors = std::size_t{1} << info.BitCount;
        const std::size_t count =
            info.ColorsUsed == 0 ? maxColors : std::min<std::size_t>(info.ColorsUsed, maxColors);
        const std::size_t table = header + info.HeaderSize;
        // The first test keeps the subtraction from wrapping; dividing the rest by 4 avoids
        // multiplying count.
        if (table > bytes.size() || (bytes.size() - table) / 4 < count) {
            throw std::runtime_error("bitmap ends inside its colour table");
        }
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t at = table + i * 4;
            // Each entry takes four bytes; the first three are kept in file order and the fourth
            // is stored as 0.
            info.ColorTable.push_back({bytes[at], bytes[at + 1], bytes[at + 2], 0});
        }
    }
    return info;
}

}  // namespace gravlok
