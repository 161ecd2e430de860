#include "Frame.h"

#include <vector>

namespace gravlok {
namespace {

// Every tile as it shows over black, when each is prepared as a cell-sized picture; nothing
// otherwise.
std::vector<const PixelBuffer*> TilesOverBlack(const DXImageList& tiles) {
    std::vector<const PixelBuffer*> pictures;
    if (!tiles.Prepared()) {
        return pictures;
    }
    for (const DXImageItem& item : tiles.Items) {
        const PixelBuffer& picture = item.PictureOverBlack();
        if (picture.Width() != TilePixels || picture.Height() != TilePixels) {
            return {};
        }
        pictures.push_back(&picture);
    }
    return pictures;
}

}  // namespace

void ComposeMap(PixelBuffer& picture, const DXImageList& tiles, const MapCells& cells) {
    const std::vector<const PixelBuffer*> pictures = TilesOverBlack(tiles);
    if (!pictures.empty()) {
        // The tiles cover the map's picture exactly: they are copied as they show over black,
        // and only the picture beyond the map is filled.
        picture.DrawGrid(pictures, cells.Cells(), MapWidth);
        picture.Fill({FrameWidth, 0, picture.Width() - FrameWidth, FrameHeight}, Black);
        picture.Fill({0, FrameHeight, picture.Width(), picture.Height() - FrameHeight}, Black);
        return;
    }
    picture.Fill(Black);
    for (int row = 0; row < MapHeight; ++row) {
        for (int column = 0; column < MapWidth; ++column) {
            const PicturePoint at = CellTopLeft(row, column);
            tiles.Draw(cells.At(row, column), picture, at.X, at.Y, 0);
        }
    }
}

}  // namespace gravlok
