/*
 * Reads a bitmap file's headers and colour table from its little-endian bytes, and decodes its
 * pixels into a PixelBuffer, top row first. DecodeDib gets the headers from ReadDibInfo and checks
 * kind, size and byte count before reading any pixel; indexed pixels look up the colour table
 * ReadDibInfo collected.
 */
#include "DibInfo.h"

#include <algorithm>
#include <stdexcept>

#include "DibPicture.h"

namespace gravlok {
namespace {

std::uint32_t U32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
           std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
}
std::uint16_t U16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

}  // namespace

DibInfo ReadDibInfo(std::span<const std::uint8_t> bytes) {
    // Both headers must fit before any field is read: at least 14 + 40 = 54 bytes, starting with
    // 'B', 'M'.
    if (bytes.size() < DibFileHeaderSize + DibInfoHeaderSize || bytes[0] != 'B' ||
        bytes[1] != 'M') {
        throw std::runtime_error("not a bitmap file");
    }
    DibInfo info;
    info.FileSize = U32(bytes, 2);
    info.PixelOffset = U32(bytes, 10);
    const std::size_t header = DibFileHeaderSize;
    info.HeaderSize = U32(bytes, header);
    // Smaller headers lack the fields read below; a larger one is accepted, and its extra fields
    // are skipped.
    if (info.HeaderSize < DibInfoHeaderSize) {
        throw std::runtime_error("bitmap header of an unsupported kind");
    }
    info.Width = static_cast<std::int32_t>(U32(bytes, header + 4));
    info.Height = static_cast<std::int32_t>(U32(bytes, header + 8));
    info.Planes = U16(bytes, header + 12);
    info.BitCount = U16(bytes, header + 14);
    info.Compression = U32(bytes, header + 16);
    info.ImageSize = U32(bytes, header + 20);
    info.ColorsUsed = U32(bytes, header + 32);
    if (info.BitCount <= 8) {
        const std::size_t maxColors = std::size_t{1} << info.BitCount;
        const std::size_t count =
            info.ColorsUsed == 0 ? maxColors : std::min<std::size_t>(info.ColorsUsed, maxColors);
        const std::size_t table = header + info.HeaderSize;
        // The first test keeps the subtraction from wrapping; each entry takes 4 bytes: blue,
        // green, red and a reserved byte dropped here.
        if (table > bytes.size() || (bytes.size() - table) / 4 < count) {
            throw std::runtime_error("bitmap ends inside its colour table");
        }
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t at = table + i * 4;
            info.ColorTable.push_back({bytes[at], bytes[at + 1], bytes[at + 2], 0});
        }
    }
    return info;
}

namespace {

// Bitmaps larger than this are no image list's pictures; refusing them keeps a broken header
// from asking for gigabytes.
constexpr std::int64_t MaxDibPixels = std::int64_t{1} << 24;
constexpr std::uint32_t UncompressedRgb = 0;

// The colour of pixel `x` of a row of an indexed bitmap.
Rgb IndexedPixel(const DibInfo& info, const std::uint8_t* row, int x) {
    const int bits = info.BitCount;
    const std::size_t bit = static_cast<std::size_t>(x) * static_cast<std::size_t>(bits);
    // Pixels fill each byte from its high bits: at 4 bits, pixel 3 starts at bit 12, in byte 1,
    // with shift 8 - 4 - 4 = 0, the low nibble.
    const int shift = 8 - bits - static_cast<int>(bit % 8);
    const std::size_t index = (row[bit / 8] >> shift) & ((1u << bits) - 1);
    // A table cut short by ColorsUsed can leave indices with no entry.
    if (index >= info.ColorTable.size()) {
        throw std::runtime_error("bitmap pixel beyond its colour table");
    }
    const PaletteEntry& entry = info.ColorTable[index];
    return MakeRgb(entry.Red, entry.Green, entry.Blue);
}

}  // namespace

PixelBuffer DecodeDib(std::span<const std::uint8_t> bytes) {
    const DibInfo info = ReadDibInfo(bytes);
    const int bits = info.BitCount;
    if (info.Compression != UncompressedRgb || info.Planes != 1 ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)) {
        throw std::runtime_error("bitmap of an unsupported kind");
    }
    const std::int64_t width = info.Width;
    // The sign only chooses row order; negating in 64 bits keeps the smallest int32 from
    // overflowing.
    const std::int64_t height = info.Height < 0 ? -std::int64_t{info.Height} : info.Height;
    // The product is taken in 64 bits, so huge widths and heights cannot wrap before the limit
    // test.
    if (width < 1 || height < 1 || width * height > MaxDibPixels) {
        throw std::runtime_error("bitmap of an unsupported size");
    }
    // Rows are padded to whole 32-bit words: 10 pixels at 24 bits are 30 bytes, rounded up to 32.
    const auto rowBytes = static_cast<std::size_t>((width * bits + 31) / 32 * 4);
    const auto rows = static_cast<std::size_t>(height);
    // Compared by division so rowBytes times rows cannot overflow; rowBytes is at least 4, so the
    // division is defined.
    if (info.PixelOffset > bytes.size() || (bytes.size() - info.PixelOffset) / rowBytes < rows) {
        throw std::runtime_error("bitmap ends inside its pixels");
    }
    PixelBuffer picture(static_cast<int>(width), static_cast<int>(height));
    for (int y = 0; y < picture.Height(); ++y) {
        // Rows come bottom first unless the height is negative.
        const int stored = info.Height < 0 ? y : picture.Height() - 1 - y;
        const std::uint8_t* row =
            bytes.data() + info.PixelOffset + static_cast<std::size_t>(stored) * rowBytes;
        Rgb* out = picture.Row(y);
        for (int x = 0; x < picture.Width(); ++x) {
            if (bits >= 24) {
                // 24- and 32-bit pixels are stored blue, green, red; a 32-bit pixel's fourth byte
                // is ignored.
                const std::uint8_t* pixel = row + static_cast<std::size_t>(x) * (bits / 8);
                out[x] = MakeRgb(pixel[2], pixel[1], pixel[0]);
            } else {
                out[x] = IndexedPixel(info, row, x);
            }
        }
    }
    return picture;
}

}  // namespace gravlok
