#pragma once

#include "DXImageList.h"
#include "Surface.h"

namespace gravlok {

// A frame with no window: the map's 640 × 450 picture in 32 bits and the built-in tiles
// prepared for it. What the picture tool, the frame tests and the frame benchmark draw on.
struct OffscreenFrame {
    // Throws what LoadTileset and preparing the tiles throw.
    OffscreenFrame();

    Surface Picture;
    DXImageList Tiles;
};

}  // namespace gravlok
