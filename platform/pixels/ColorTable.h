#pragma once

#include <array>
#include <cstdint>

namespace gravlok {

// One entry of a 256-colour table, in the byte order of a bitmap's colour table.
struct PaletteEntry {
    std::uint8_t Blue = 0;
    std::uint8_t Green = 0;
    std::uint8_t Red = 0;
    std::uint8_t Reserved = 0;

    bool operator==(const PaletteEntry&) const = default;
};

inline constexpr int ColorTableSize = 256;
using ColorTableEntries = std::array<PaletteEntry, ColorTableSize>;

}  // namespace gravlok
