#pragma once

#include "DXImageList.h"
#include "PixelBuffer.h"

namespace gravlok {

// A frame with no window: the map's 640 × 450 picture and the built-in tiles prepared for it.
// What the picture tools, the frame tests and the frame benchmark draw on.
struct OffscreenFrame {
    // Throws what LoadTileset and preparing the tiles throw.
    OffscreenFrame();

    PixelBuffer Picture;
    DXImageList Tiles;
};

}  // namespace gravlok
