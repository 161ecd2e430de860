#pragma once

#include <QImage>
#include <cstdint>
#include <optional>

namespace gravlok {

// How a surface stores its pixels, named by bits per pixel.
enum class PixelFormat {
    Rgb555,    // 15 bits: 5 red, 5 green, 5 blue in a 16-bit word
    Rgb565,    // 16 bits: 5 red, 6 green, 5 blue
    Rgb888,    // 24 bits: three bytes red, green, blue
    Xrgb8888,  // 32 bits: 0xffRRGGBB
};

int BitCountOf(PixelFormat format);
int BytesPerPixel(PixelFormat format);
QImage::Format QImageFormatOf(PixelFormat format);
// The format of a bit count (15, 16, 24, 32); nothing for any other count.
std::optional<PixelFormat> PixelFormatOfBitCount(int bitCount);

// A colour as a pixel of the format stores it. The low bits of each component are dropped, so
// colours that differ only there share one value.
std::uint32_t PixelValueOf(PixelFormat format, QRgb colour);

}  // namespace gravlok
