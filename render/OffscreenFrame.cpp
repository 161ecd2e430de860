#include "OffscreenFrame.h"

#include "Frame.h"
#include "Tileset.h"

namespace gravlok {

// Picture is sized to the map first; the built-in tiles are then loaded and prepared as XRGB8888.
OffscreenFrame::OffscreenFrame() : Picture(FrameWidth, FrameHeight) {
    LoadTileset(Tiles);
    Tiles.PrepareSurfaces(PixelFormat::Xrgb8888);
}

}  // namespace gravlok
