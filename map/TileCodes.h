#pragma once

#include <array>
#include <cstdint>

#include "MapGeometry.h"

namespace gravlok {

// The code byte of each tile in a map file; a code's position is its tile index.
inline constexpr std::array<std::uint8_t, TileCount> TileCodes = {
    0xB4, 0x6B, 0x6C, 0x6D, 0x79, 0x90, 0x8F, 0x91, 0x9B, 0x9C, 0xA4, 0xAA, 0xB3, 0x65, 0x31, 0x32,
    0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x70, 0x71, 0xAC,
    0xAD, 0xAE, 0x30, 0x6F, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x50, 0x51, 0x52,
    0x53, 0x54, 0x55, 0x56, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x73,
};

// Every byte the table does not know shows this tile (the same as "p", code 0x70).
inline constexpr TileIndex DefaultTile = 29;

// The lookup as a walk over the whole table, the last match winning.
constexpr TileIndex TileIndexByWalk(std::uint8_t code) {
    TileIndex result = DefaultTile;
    for (int index = 0; index < TileCount; ++index) {
        if (TileCodes[static_cast<std::size_t>(index)] == code) {
            result = static_cast<TileIndex>(index);
        }
    }
    return result;
}

// The same lookup for all 256 byte values, computed once at compile time.
inline constexpr std::array<TileIndex, 256> TileIndexTable = [] {
    std::array<TileIndex, 256> table{};
    for (int code = 0; code < 256; ++code) {
        table[static_cast<std::size_t>(code)] = TileIndexByWalk(static_cast<std::uint8_t>(code));
    }
    return table;
}();

// The tile index of a map file's code byte.
constexpr TileIndex TileIndexOf(std::uint8_t code) {
    return TileIndexTable[code];
}

// Whether the byte is one of the tile codes; every other byte shows DefaultTile.
constexpr bool IsTileCode(std::uint8_t code) {
    return TileIndexOf(code) != DefaultTile || code == TileCodes[DefaultTile];
}

}  // namespace gravlok
