#pragma once

#include <cstdint>

namespace gravlok {

// An opaque colour as a 32-bit pixel stores it: 0xffRRGGBB, the layout of Qt's QRgb and of an
// X server's 24- and 32-bit visuals, so a picture of these pixels is shown without a conversion.
using Rgb = std::uint32_t;

constexpr Rgb MakeRgb(int red, int green, int blue) {
    return 0xFF000000u | static_cast<Rgb>(red & 0xFF) << 16 | static_cast<Rgb>(green & 0xFF) << 8 |
           static_cast<Rgb>(blue & 0xFF);
}
constexpr int RedOf(Rgb colour) {
    return static_cast<int>(colour >> 16 & 0xFF);
}
constexpr int GreenOf(Rgb colour) {
    return static_cast<int>(colour >> 8 & 0xFF);
}
constexpr int BlueOf(Rgb colour) {
    return static_cast<int>(colour & 0xFF);
}

inline constexpr Rgb Black = MakeRgb(0, 0, 0);
inline constexpr Rgb White = MakeRgb(255, 255, 255);

}  // namespace gravlok
