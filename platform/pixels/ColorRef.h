#pragma once

#include <cstdint>

#include "Rgb.h"

namespace gravlok {

// A colour as the window definitions write it: 0x00BBGGRR, red in the lowest byte.
using ColorRef = std::uint32_t;

// "No colour": as a transparent colour its low three bytes make it white.
inline constexpr ColorRef clNone = 0x1FFFFFFF;

// The red, green and blue bytes of a colour value; the high byte is ignored.
constexpr Rgb RgbOf(ColorRef colour) {
    return MakeRgb(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                   static_cast<int>((colour >> 16) & 0xFF));
}

}  // namespace gravlok
