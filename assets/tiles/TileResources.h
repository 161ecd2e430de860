#pragma once

#include <array>
#include <string>
#include <string_view>

namespace gravlok {

// The tile bitmaps: their labels and file names. The bitmaps themselves are compiled into the
// program (TileBitmaps.h).

// Each tile's two-character label, by tile index.
inline constexpr auto TileLabels = std::to_array<std::string_view>({
    "b4", "6b", "6c", "6d", "79", "90", "8f", "91", "9b", "9c", "a4", "aa", "b3", "65", "31", "32",
    "33", "34", "35", "36", "37", "38", "39", "41", "42", "43", "44", "45", "46", "70", "71", "ac",
    "ad", "ae", "30", "6f", "47", "48", "49", "4a", "4b", "4c", "4d", "4e", "4f", "50", "51", "52",
    "53", "54", "55", "56", "92", "93", "94", "95", "96", "97", "98", "99", "9a", "61",
});

// Tile `index`'s bitmap file: the index in two digits, "-", the label, ".bmp", so that names
// sort by index. Throws std::out_of_range for an index outside the set.
std::string TileFileName(int index);

}  // namespace gravlok
