/*
 * Maps the four pixel formats to their bit counts, byte sizes and QImage formats, and packs a
 * colour into a pixel value of a format.
 */
#include "PixelFormat.h"

namespace gravlok {

int BitCountOf(PixelFormat format) {
    switch (format) {
        case PixelFormat::Rgb555:
            // 15 rather than 16: PixelValueOf fills only the low fifteen bits of the two bytes.
            return 15;
        case PixelFormat::Rgb565:
            return 16;
        case PixelFormat::Rgb888:
            return 24;
        case PixelFormat::Xrgb8888:
            return 32;
    }
    // Reached only for a value outside the enumerators; BytesPerPixel and QImageFormatOf fall back
    // likewise to the 32-bit format.
    return 32;
}

int BytesPerPixel(PixelFormat format) {
    switch (format) {
        case PixelFormat::Rgb555:
        case PixelFormat::Rgb565:
            return 2;
        case PixelFormat::Rgb888:
            return 3;
        case PixelFormat::Xrgb8888:
            return 4;
    }
    return 4;
}

QImage::Format QImageFormatOf(PixelFormat format) {
    switch (format) {
        case PixelFormat::Rgb555:
            return QImage::Format_RGB555;
        case PixelFormat::Rgb565:
            return QImage::Format_RGB16;
        case PixelFormat::Rgb888:
            return QImage::Format_RGB888;
        case PixelFormat::Xrgb8888:
            return QImage::Format_RGB32;
    }
    return QImage::Format_RGB32;
}

// The inverse of BitCountOf; any other count, such as 8, gives nothing.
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

std::uint32_t PixelValueOf(PixelFormat format, QRgb colour) {
    const auto red = static_cast<std::uint32_t>(qRed(colour));
    const auto green = static_cast<std::uint32_t>(qGreen(colour));
    const auto blue = static_cast<std::uint32_t>(qBlue(colour));
    switch (format) {
        case PixelFormat::Rgb555:
            // Low bits are dropped: white packs to 31<<10|31<<5|31, 0x7FFF, and 565 gives 0xFFFF
            // with six green bits.
            return (red >> 3) << 10 | (green >> 3) << 5 | blue >> 3;
        case PixelFormat::Rgb565:
            return (red >> 3) << 11 | (green >> 2) << 5 | blue >> 3;
        case PixelFormat::Rgb888:
            return red << 16 | green << 8 | blue;
        case PixelFormat::Xrgb8888:
            // The top byte is set to 0xFF, so white gives 0xFFFFFFFF, as Qt's RGB32 stores it.
            return 0xFF000000u | red << 16 | green << 8 | blue;
    }
    return 0;
}

}  // namespace gravlok
