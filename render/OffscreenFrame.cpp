#include "OffscreenFrame.h"

#include "Frame.h"
#include "Tileset.h"

namespace gravlok {

OffscreenFrame::OffscreenFrame() : Picture(FrameWidth, FrameHeight, PixelFormat::Xrgb8888) {
    LoadTileset(Tiles);
    Tiles.PrepareSurfaces(Picture.Format());
}

}  // namespace gravlok
