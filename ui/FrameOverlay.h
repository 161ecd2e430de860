#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DXImageList.h"
#include "MapCells.h"
#include "Surface.h"
#include "SurfaceCanvas.h"

namespace gravlok {

// Writes "Fps: <rate>" at (0, 0) and "Map: <file name>" at (0, 16) in white 12-point text on no
// background, and releases the canvas.
void DrawOverlay(SurfaceCanvas& canvas, int frameRate, const std::string& currentMapPath);

// One frame of the viewer on the surface: the map's picture (black, every cell's tile at its
// place), then the overlay. Throws what ComposeMap throws.
void ComposeFrame(Surface& surface, const DXImageList& tiles, const MapCells& cells, int frameRate,
                  const std::string& currentMapPath);

// What ComposeFrame's picture on a surface of the size is made from, as bytes: two frames with
// the same inputs are the same picture, so the second need not be shown again.
std::vector<std::uint8_t> FrameInputs(int width, int height, const MapCells& cells, int frameRate,
                                      const std::string& currentMapPath);

}  // namespace gravlok
