/*
 * Maps display pixel formats to and from their bit counts, and works out the colour a 32-bit pixel
 * shows once a format drops the low bits of each component.
 */
#include "PixelFormat.h"

namespace gravlok {
namespace {

// A component of `bits` bits widened to 8 by repeating its high bits in the low ones.
constexpr int Widened(int component, int bits) {
    // `kept` holds the top `bits` bits; shifted back up, the low bits are refilled with kept's own
    // high bits: for bits 5 and component 200, kept is 25, 25 << 3 is 200, 25 >> 2 is 6, so 206.
    const int kept = component >> (8 - bits);
    return kept << (8 - bits) | kept >> (2 * bits - 8);
}

}  // namespace

int BitCountOf(PixelFormat format) {
    switch (format) {
        case PixelFormat::Rgb555:
            return 15;
        case PixelFormat::Rgb565:
            return 16;
        case PixelFormat::Rgb888:
            return 24;
        case PixelFormat::Xrgb8888:
            return 32;
    }
    return 32;
}

std::optional<PixelFormat> PixelFormatOfBitCount(int bitCount) {
    switch (bitCount) {
        case 15:
            return PixelFormat::Rgb555;
        case 16:
            return PixelFormat::Rgb565;
        case 24:
            return PixelFormat::Rgb888;
        case 32:
            return PixelFormat::Xrgb8888;
        default:
            return std::nullopt;
    }
}

Rgb ShownColour(PixelFormat format, Rgb colour) {
    switch (format) {
        case PixelFormat::Rgb555:
            return MakeRgb(Widened(RedOf(colour), 5), Widened(GreenOf(colour), 5),
                           Widened(BlueOf(colour), 5));
        case PixelFormat::Rgb565:
            return MakeRgb(Widened(RedOf(colour), 5), Widened(GreenOf(colour), 6),
                           Widened(BlueOf(colour), 5));
        case PixelFormat::Rgb888:
        case PixelFormat::Xrgb8888:
            break;
    }
    // The 24- and 32-bit formats keep every component bit, so only the top byte is forced to 0xFF.
    return colour | 0xFF000000u;
}

}  // namespace gravlok
