#pragma once

#include <array>
#include <cstdint>

#include "TileBitmapLayout.h"

namespace gravlok::tilegen {

struct Rgb {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The colour-key of the display: a tile never holds it, or that pixel would not be drawn.
inline constexpr Rgb TransparencyKey{255, 255, 255};

// One tile's pixels, row by row from the top, each row from the left.
struct TileImage {
    std::array<Rgb, static_cast<std::size_t>(TileSide) * TileSide> Pixels{};

    Rgb& At(int row, int column) { return Pixels[Index(row, column)]; }
    const Rgb& At(int row, int column) const { return Pixels[Index(row, column)]; }

    friend bool operator==(const TileImage&, const TileImage&) = default;

  private:
    static constexpr std::size_t Index(int row, int column) {
        return static_cast<std::size_t>(row) * TileSide + static_cast<std::size_t>(column);
    }
};

}  // namespace gravlok::tilegen
