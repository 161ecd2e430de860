#pragma once

#include <array>
#include <string_view>

namespace gravlok {

// The built-in tile bitmaps, compiled into the program as Qt resources: linking the
// gravlok_tiles library is all it takes to open them with QFile.

// Each tile's two-character label, by tile index.
inline constexpr auto TileLabels = std::to_array<std::string_view>({
    "b4", "6b", "6c", "6d", "79", "90", "8f", "91", "9b", "9c", "a4", "aa", "b3", "65", "31", "32",
    "33", "34", "35", "36", "37", "38", "39", "41", "42", "43", "44", "45", "46", "70", "71", "ac",
    "ad", "ae", "30", "6f", "47", "48", "49", "4a", "4b", "4c", "4d", "4e", "4f", "50", "51", "52",
    "53", "54", "55", "56", "92", "93", "94", "95", "96", "97", "98", "99", "9a", "61",
});

// Each tile's bitmap resource, by tile index: ":/tiles/", the index in two digits, "-", the label.
inline constexpr auto TileResourcePaths = std::to_array<std::string_view>({
    ":/tiles/00-b4.bmp", ":/tiles/01-6b.bmp", ":/tiles/02-6c.bmp", ":/tiles/03-6d.bmp",
    ":/tiles/04-79.bmp", ":/tiles/05-90.bmp", ":/tiles/06-8f.bmp", ":/tiles/07-91.bmp",
    ":/tiles/08-9b.bmp", ":/tiles/09-9c.bmp", ":/tiles/10-a4.bmp", ":/tiles/11-aa.bmp",
    ":/tiles/12-b3.bmp", ":/tiles/13-65.bmp", ":/tiles/14-31.bmp", ":/tiles/15-32.bmp",
    ":/tiles/16-33.bmp", ":/tiles/17-34.bmp", ":/tiles/18-35.bmp", ":/tiles/19-36.bmp",
    ":/tiles/20-37.bmp", ":/tiles/21-38.bmp", ":/tiles/22-39.bmp", ":/tiles/23-41.bmp",
    ":/tiles/24-42.bmp", ":/tiles/25-43.bmp", ":/tiles/26-44.bmp", ":/tiles/27-45.bmp",
    ":/tiles/28-46.bmp", ":/tiles/29-70.bmp", ":/tiles/30-71.bmp", ":/tiles/31-ac.bmp",
    ":/tiles/32-ad.bmp", ":/tiles/33-ae.bmp", ":/tiles/34-30.bmp", ":/tiles/35-6f.bmp",
    ":/tiles/36-47.bmp", ":/tiles/37-48.bmp", ":/tiles/38-49.bmp", ":/tiles/39-4a.bmp",
    ":/tiles/40-4b.bmp", ":/tiles/41-4c.bmp", ":/tiles/42-4d.bmp", ":/tiles/43-4e.bmp",
    ":/tiles/44-4f.bmp", ":/tiles/45-50.bmp", ":/tiles/46-51.bmp", ":/tiles/47-52.bmp",
    ":/tiles/48-53.bmp", ":/tiles/49-54.bmp", ":/tiles/50-55.bmp", ":/tiles/51-56.bmp",
    ":/tiles/52-92.bmp", ":/tiles/53-93.bmp", ":/tiles/54-94.bmp", ":/tiles/55-95.bmp",
    ":/tiles/56-96.bmp", ":/tiles/57-97.bmp", ":/tiles/58-98.bmp", ":/tiles/59-99.bmp",
    ":/tiles/60-9a.bmp", ":/tiles/61-61.bmp",
});

static_assert(TileResourcePaths.size() == TileLabels.size());

// The resource path of tile `index`; throws std::out_of_range for an index outside the set.
std::string_view TileResourcePath(int index);

}  // namespace gravlok
