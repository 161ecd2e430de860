#pragma once

#include <vector>

#include "MapCheck.h"
#include "PixelBuffer.h"
#include "Rgb.h"

namespace gravlok {

// Magenta: no tile has it, nor anything near it, so a mark never hides in the map.
inline constexpr Rgb MarkColor = MakeRgb(255, 0, 255);
// Blue, for the cells that changed between two maps: no tile has it, and it is not the marks'.
inline constexpr Rgb ChangeColor = MakeRgb(0, 0, 255);
// The outline's width inside the marked cells; a tile is 10 pixels.
inline constexpr int MarkWidth = 2;

// The pixels the outline of the cells takes: a ring MarkWidth wide along the inside of their
// block, so the mark covers nothing beyond the cells it is about.
std::vector<PixelRect> MarkOutline(const CellBlock& cells);

// Draws the outline of the cells in the colour. Fails on nothing.
void DrawOutline(PixelBuffer& picture, const CellBlock& cells, Rgb colour);

// Outlines each finding's cells on the map's picture. Fails on nothing; the picture must hold the
// map's 640 × 450 pixels.
void DrawMarks(PixelBuffer& picture, const std::vector<MapFinding>& findings);

}  // namespace gravlok
