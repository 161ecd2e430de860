#pragma once

#include "PixelBuffer.h"
#include "Rgb.h"

namespace gravlok {

// Cyan: no tile has it, so the lines show over every tile.
inline constexpr Rgb GridColor = MakeRgb(0, 255, 255);
// A line before every eighth row and column: blocks a designer can count by.
inline constexpr int GridStep = 8;

// Draws a 1-pixel line along the top and left edge of every GridStep-th row and column but the
// first, over the map's picture, and the first row's and column's numbers of each block: the
// columns' along the bottom edge, the rows' along the right edge, clear of the overlay's lines
// at the top left. Needs a Qt Gui application. Fails on nothing; the picture must hold the
// map's 640 × 450 pixels.
void DrawGrid(PixelBuffer& picture);

}  // namespace gravlok
