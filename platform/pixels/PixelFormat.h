#pragma once

#include <optional>

#include "Rgb.h"

namespace gravlok {

// The pixel formats a display can have, named by bits per pixel. Pictures are always composed
// in 32 bits; a display's format only decides how the tiles' colours show on it.
enum class PixelFormat {
    Rgb555,    // 15 bits: 5 red, 5 green, 5 blue in a 16-bit word
    Rgb565,    // 16 bits: 5 red, 6 green, 5 blue
    Rgb888,    // 24 bits: three bytes red, green, blue
    Xrgb8888,  // 32 bits: 0xffRRGGBB
};

int BitCountOf(PixelFormat format);
// The format of a bit count (15, 16, 24, 32); nothing for any other count.
std::optional<PixelFormat> PixelFormatOfBitCount(int bitCount);

// The colour a pixel of the format shows for `colour`: the low bits of each component that the
// format drops are gone, and the kept bits are repeated into them, as a 15- or 16-bit pixel is
// shown on a 32-bit screen. Colours that differ only in the dropped bits show the same.
Rgb ShownColour(PixelFormat format, Rgb colour);

}  // namespace gravlok
