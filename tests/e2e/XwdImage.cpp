/*
 * Decodes an X window dump into a QImage. Header fields are read by index as big-endian 32-bit
 * words, and the layout is checked before any pixel is touched. Each 32-bit pixel is then
 * assembled in the dump's own byte order and split into red, green and blue through the masks
 * taken from the header.
 */
#include "XwdImage.h"

#include <bit>
#include <cstdint>
#include <stdexcept>

namespace gravlok::e2e {

namespace {

// Field positions in the dump's header of 32-bit big-endian words.
enum XwdField {
    HeaderSize = 0,
    PixmapFormat = 2,
    PixmapWidth = 4,
    PixmapHeight = 5,
    ByteOrder = 7,
    BitsPerPixel = 11,
    BytesPerLine = 12,
    VisualClass = 13,
    RedMask = 14,
    GreenMask = 15,
    BlueMask = 16,
    ColourCount = 19,
    FieldCount = 25,
};
constexpr std::uint32_t ZPixmap = 2;
constexpr std::uint32_t TrueColor = 4;
constexpr std::uint32_t LsbFirst = 0;
constexpr int ColourEntrySize = 12;

// The caller must make sure offset plus four lies within the bytes. For example, bytes 00 00 01 40
// give 320.
std::uint32_t BigEndianWord(const QByteArray& bytes, qsizetype offset) {
    std::uint32_t word = 0;
    for (int i = 0; i < 4; ++i) {
        word = (word << 8) | static_cast<std::uint8_t>(bytes[offset + i]);
    }
    return word;
}

// Bytes 11 22 33 44 give 0x44332211 when least significant first, and 0x11223344 otherwise.
std::uint32_t PixelAt(const std::uint8_t* bytes, bool lsbFirst) {
    if (lsbFirst) {
        return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (std::uint32_t{bytes[3]} << 24);
    }
    return bytes[3] | (bytes[2] << 8) | (bytes[1] << 16) | (std::uint32_t{bytes[0]} << 24);
}

// Shifts the masked bits down by the mask's trailing zeros. For example, mask 0x00FF0000 on pixel
// 0x00AB1234 gives 0xAB. A zero mask would make the shift 32 bits wide, which is why DecodeXwd
// rejects zero masks.
int Channel(std::uint32_t pixel, std::uint32_t mask) {
    return static_cast<int>((pixel & mask) >> std::countr_zero(mask)) & 0xFF;
}

}  // namespace

QImage DecodeXwd(const QByteArray& dump) {
    // A hundred bytes, enough for every header word that `field` reads.
    if (dump.size() < FieldCount * 4) {
        throw std::runtime_error("screen dump too short");
    }
    auto field = [&](XwdField index) { return BigEndianWord(dump, index * 4); };
    if (field(PixmapFormat) != ZPixmap || field(VisualClass) != TrueColor ||
        field(BitsPerPixel) != 32 || field(RedMask) == 0 || field(GreenMask) == 0 ||
        field(BlueMask) == 0) {
        throw std::runtime_error("screen dump is not a 32-bit true-colour picture");
    }
    const int width = static_cast<int>(field(PixmapWidth));
    const int height = static_cast<int>(field(PixmapHeight));
    const qsizetype stride = field(BytesPerLine);
    // Pixel data follows the header and a colour table of 12-byte entries. For example, a 100-byte
    // header with 256 colours starts at 100 + 3072 = 3172.
    const qsizetype start = field(HeaderSize) + qsizetype{field(ColourCount)} * ColourEntrySize;
    // A line may be padded beyond width * 4 bytes. The padding is skipped by stepping `y *
    // stride`.
    if (stride < qsizetype{width} * 4 || dump.size() < start + stride * height) {
        throw std::runtime_error("screen dump truncated");
    }
    const bool lsbFirst = field(ByteOrder) == LsbFirst;
    const std::uint32_t red = field(RedMask);
    const std::uint32_t green = field(GreenMask);
    const std::uint32_t blue = field(BlueMask);
    const auto* pixels = reinterpret_cast<const std::uint8_t*>(dump.constData()) + start;
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const std::uint8_t* source = pixels + y * stride;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = PixelAt(source + 4 * x, lsbFirst);
            // qRgb sets alpha to 255, matching Format_RGB32.
            line[x] = qRgb(Channel(pixel, red), Channel(pixel, green), Channel(pixel, blue));
        }
    }
    return image;
}

}  // namespace gravlok::e2e
