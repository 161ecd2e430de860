#pragma once

#include <string>

#include "DXDraw.h"
#include "DXImageList.h"
#include "MapCells.h"
#include "Surface.h"

namespace gravlok {

// One frame of the viewer: when the display can draw, fills its surface black, draws every cell's
// tile at (column × 10, row × 10), writes "Fps: <rate>" at (0, 0) and "Map: <file name>" at
// (0, 16) in white 12-point text on no background, and presents it. Draws and presents nothing
// when the display cannot draw.
void DrawFrame(DXDraw& display, const DXImageList& tiles, const MapCells& cells, int frameRate,
               const std::string& currentMapPath);

// The parts of a frame, on any surface.
// Fills the surface black and draws every cell's tile (pattern 0 of item = tile index).
void ComposeMap(Surface& surface, const DXImageList& tiles, const MapCells& cells);
// Writes the two overlay lines and releases the canvas.
void DrawOverlay(Surface& surface, int frameRate, const std::string& currentMapPath);

// Where the overlay lines start, and the pixel size of a map cell.
inline constexpr int FpsLineY = 0;
inline constexpr int MapLineY = 16;
inline constexpr int OverlayFontPoints = 12;
inline constexpr int TilePixels = 10;

}  // namespace gravlok
