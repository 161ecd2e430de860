#pragma once

#include <optional>

#include "DXImageList.h"
#include "MapCells.h"
#include "PixelBuffer.h"
#include "TileBitmapLayout.h"

namespace gravlok {

// The pixel size of a map cell, a tile's side, and so of the whole map's picture.
inline constexpr int TilePixels = TileSide;
inline constexpr int FrameWidth = MapWidth * TilePixels;    // 640
inline constexpr int FrameHeight = MapHeight * TilePixels;  // 450
// Where the map's picture lies in a frame of any size: from its top-left corner.
inline constexpr PixelRect MapPictureRect{0, 0, FrameWidth, FrameHeight};

// Where the overlay lines start.
inline constexpr int FpsLineY = 0;
inline constexpr int MapLineY = 16;
inline constexpr int OverlayFontPoints = 12;

// A point of the picture, in pixels from its top-left corner.
struct PicturePoint {
    int X = 0;
    int Y = 0;

    bool operator==(const PicturePoint&) const = default;
};

// A cell of the grid by its row and column.
struct GridCell {
    int Row = 0;
    int Column = 0;

    bool operator==(const GridCell&) const = default;
};

// The picture point where the cell's tile has its top-left corner.
constexpr PicturePoint CellTopLeft(int row, int column) {
    return {column * TilePixels, row * TilePixels};
}

// The pixels the cell's tile covers.
constexpr PixelRect CellRect(GridCell cell) {
    const PicturePoint topLeft = CellTopLeft(cell.Row, cell.Column);
    return {topLeft.X, topLeft.Y, TilePixels, TilePixels};
}

// The cell whose tile covers the picture point; nothing for a point outside the map's picture
// (the overlay lies over the tiles and takes no cell of its own).
constexpr std::optional<GridCell> CellAt(PicturePoint point) {
    if (!MapPictureRect.Contains(point.X, point.Y)) {
        return std::nullopt;
    }
    return GridCell{point.Y / TilePixels, point.X / TilePixels};
}

// The map's picture: fills the picture black and draws every cell's tile (pattern 0 of item =
// tile index) at its place. Throws std::out_of_range when the list has fewer items than the
// cells name.
void ComposeMap(PixelBuffer& picture, const DXImageList& tiles, const MapCells& cells);

}  // namespace gravlok
