/*
 * Draws the finding marks: MarkOutline turns a block of cells into four rectangles along its
 * inside edge, DrawOutline fills them in one colour, and DrawMarks does that for each finding in
 * MarkColor.
 */
#include "FindingMarks.h"

#include "Frame.h"

namespace gravlok {

std::vector<PixelRect> MarkOutline(const CellBlock& cells) {
    const PicturePoint topLeft = CellTopLeft(cells.Row, cells.Column);
    const int width = cells.Columns * TilePixels;
    const int height = cells.Rows * TilePixels;
    // Top and bottom bands span the full width and the sides fit between them, so no pixel is
    // filled twice; one cell gives 10×2 at its top, 10×2 at y+8, and 2×6 sides from y+2.
    return {
        {topLeft.X, topLeft.Y, width, MarkWidth},
        {topLeft.X, topLeft.Y + height - MarkWidth, width, MarkWidth},
        {topLeft.X, topLeft.Y + MarkWidth, MarkWidth, height - 2 * MarkWidth},
        {topLeft.X + width - MarkWidth, topLeft.Y + MarkWidth, MarkWidth, height - 2 * MarkWidth},
    };
}

void DrawOutline(PixelBuffer& picture, const CellBlock& cells, Rgb colour) {
    for (const PixelRect& side : MarkOutline(cells)) {
        picture.Fill(side, colour);
    }
}

void DrawMarks(PixelBuffer& picture, const std::vector<MapFinding>& findings) {
    for (const MapFinding& finding : findings) {
        DrawOutline(picture, finding.Cells, MarkColor);
    }
}

}  // namespace gravlok
