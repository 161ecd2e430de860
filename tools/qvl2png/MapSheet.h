#pragma once

#include <QString>
#include <functional>

#include "PixelBuffer.h"
#include "PngWriter.h"
#include "Rgb.h"

namespace gravlok {

// The layout of a sheet: the pictures in rows of SheetColumns(count), SheetMargin pixels apart
// and from the edges, each with a strip SheetLabelHeight pixels high under it for its label.
inline constexpr int SheetMargin = 10;
inline constexpr int SheetLabelHeight = 24;
inline constexpr Rgb SheetBackground = MakeRgb(0x40, 0x40, 0x40);  // sets off a map's black edges

// As many columns as rows, or one more: a pack's overview stays near square.
int SheetColumns(int count);

struct SheetSize {
    int Width = 0;
    int Height = 0;
};
// The size of the sheet of `count` pictures of the size.
SheetSize SheetSizeOf(int count, SheetSize picture);

// Entry `index` of a sheet, drawn when its row is: draws the entry's picture into `picture` (of
// the pictures' size) and returns the label under it, or returns the label alone and leaves
// `picture` alone when there is no picture (the background shows).
struct SheetEntry {
    QString Label;
    bool Drawn = false;
};
using SheetEntryDraw = std::function<SheetEntry(int index, PixelBuffer& picture)>;

// Draws the sheet of `count` entries in the layout above and hands it to the PNG writer row by
// row: one row of entries at a time, so the memory it takes is one row's, however many rows
// there are. A label too wide for its strip loses its middle. Throws std::bad_alloc when a row's
// pixels cannot be had, and what `drawEntry` and the writer throw.
void DrawSheet(int count, SheetSize picture, const SheetEntryDraw& drawEntry, PngWriter& png);

}  // namespace gravlok
