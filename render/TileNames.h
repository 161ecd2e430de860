#pragma once

#include <array>
#include <string_view>

#include "MapGeometry.h"

namespace gravlok {

// What each tile's picture shows, by tile index, as the tile artwork names it: a tile that is
// another's picture turned or mirrored says so, one that is the same picture has the same name.
inline constexpr std::array<std::string_view, TileCount> TileNames = {
    "grey metal panel with a red and a black slot",                                   // 0
    "grey frame around a black square",                                               // 1
    "grey grating over dark earth",                                                   // 2
    "grey and white box with a red cross, on dark earth",                             // 3
    "brown wooden planks with grey bolts",                                            // 4
    "pickaxe (black head, brown handle) on dark earth",                               // 5
    "smaller pickaxe on dark earth",                                                  // 6
    "grey machine part on dark earth",                                                // 7
    "mottled yellow and orange (fire)",                                               // 8
    "brown ring with a black centre on dark earth",                                   // 9
    "grey ribbed column on dark earth",                                               // 10
    "grey hook with a red streak on dark earth",                                      // 11
    "figure in a blue shirt and grey trousers on dark earth",                         // 12
    "dark earth with light specks",                                                   // 13
    "grey riveted steel plate",                                                       // 14
    "ochre sand",                                                                     // 15
    "ochre sand, second pattern",                                                     // 16
    "ochre sand",                                                                     // 17
    "ochre sand with a few grey stones",                                              // 18
    "grey stones in sand",                                                            // 19
    "grey stone with sand at the top left",                                           // 20
    "grey stone with sand at the right",                                              // 21
    "grey stone with patches of sand",                                                // 22
    "grey stone with sand at the bottom left",                                        // 23
    "grey boulder on dark earth",                                                     // 24
    "grey stone block",                                                               // 25
    "grey stone block, second pattern",                                               // 26
    "grey stone block, second pattern",                                               // 27
    "grey stone block",                                                               // 28
    "dark grey rock with brown cracks",                                               // 29
    "dark brown and grey cracked rock",                                               // 30
    "red brick wall",                                                                 // 31
    "dark earth with red and brown rubble",                                           // 32
    "dark earth with sparser red rubble",                                             // 33
    "plain dark earth with sparse specks",                                            // 34
    "green and ochre chequer",                                                        // 35
    "brown twisted root on dark earth",                                               // 36
    "brown twisted root on dark earth, turned 90°",                                   // 37
    "brown twisted root on dark earth, turned 180°",                                  // 38
    "brown twisted root on dark earth, turned 270°",                                  // 39
    "grey four-armed shape with a red and orange centre on dark earth",               // 40
    "grey four-armed shape with a red and orange centre on dark earth, turned 90°",   // 41
    "grey four-armed shape with a red and orange centre on dark earth, turned 180°",  // 42
    "grey four-armed shape with a red and orange centre on dark earth, turned 270°",  // 43
    "green blob on dark earth",                                                       // 44
    "green blob on dark earth, turned 90°",                                           // 45
    "green blob on dark earth, turned 180°",                                          // 46
    "green blob on dark earth, mirrored across its diagonal",                         // 47
    "black shape with grey limbs on dark earth",                                      // 48
    "black shape with grey limbs on dark earth, turned 90°",                          // 49
    "black shape with grey limbs on dark earth, turned 180°",                         // 50
    "black shape with grey limbs on dark earth, turned 270°",                         // 51
    "golden shield with a brown cross",                                               // 52
    "gold nugget",                                                                    // 53
    "scattered gold pieces",                                                          // 54
    "gold ring",                                                                      // 55
    "gold bar",                                                                       // 56
    "gold cross with a red centre",                                                   // 57
    "gold sceptre with a red top",                                                    // 58
    "red gem in a gold setting",                                                      // 59
    "gold crown with red jewels",                                                     // 60
    "yellow and white diamond",                                                       // 61
};

}  // namespace gravlok
