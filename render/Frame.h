#pragma once

#include <QPoint>
#include <optional>
#include <string>

#include "DXImageList.h"
#include "MapCells.h"
#include "Surface.h"
#include "TileBitmapLayout.h"

namespace gravlok {

// The pixel size of a map cell, a tile's side, and so of the whole map's picture.
inline constexpr int TilePixels = TileSide;
inline constexpr int FrameWidth = MapWidth * TilePixels;    // 640
inline constexpr int FrameHeight = MapHeight * TilePixels;  // 450

// Where the overlay lines start.
inline constexpr int FpsLineY = 0;
inline constexpr int MapLineY = 16;
inline constexpr int OverlayFontPoints = 12;

// The picture point where the cell's tile has its top-left corner.
constexpr QPoint CellTopLeft(int row, int column) {
    return {column * TilePixels, row * TilePixels};
}

// A cell of the grid by its row and column.
struct GridCell {
    int Row = 0;
    int Column = 0;

    bool operator==(const GridCell&) const = default;
};

// The cell whose tile covers the picture point; nothing for a point outside the map's picture
// (the overlay lies over the tiles and takes no cell of its own).
constexpr std::optional<GridCell> CellAt(QPoint picturePoint) {
    if (picturePoint.x() < 0 || picturePoint.y() < 0 || picturePoint.x() >= FrameWidth ||
        picturePoint.y() >= FrameHeight) {
        return std::nullopt;
    }
    return GridCell{picturePoint.y() / TilePixels, picturePoint.x() / TilePixels};
}

// One frame of the viewer on the surface: fills it black, draws every cell's tile at its place,
// writes "Fps: <rate>" at (0, 0) and "Map: <file name>" at (0, 16) in white 12-point text on no
// background. Throws what ComposeMap throws.
void ComposeFrame(Surface& surface, const DXImageList& tiles, const MapCells& cells, int frameRate,
                  const std::string& currentMapPath);

// The parts of a frame.
// Fills the surface black and draws every cell's tile (pattern 0 of item = tile index). Throws
// std::out_of_range when the list has fewer items than the cells name.
void ComposeMap(Surface& surface, const DXImageList& tiles, const MapCells& cells);
// Writes the two overlay lines and releases the canvas.
void DrawOverlay(Surface& surface, int frameRate, const std::string& currentMapPath);

}  // namespace gravlok
