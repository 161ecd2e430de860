/*
 * Lays the tiles out on a grid ContactSheetColumns cells wide. Each cell holds the tile enlarged
 * ContactSheetScale times inside a one-pixel frame, with its two-digit index and label in the
 * pixel font below it. RenderContactSheet sizes the image from the tile count. For each position,
 * ContactSheetTileOrigin places the tile, and the caption is centred under it.
 */
#include "ContactSheet.h"

#include <QPainter>
#include <string>

#include "PixelFont.h"
#include "TileFileName.h"

namespace gravlok::tilegen {

namespace {

constexpr int Margin = 12;
constexpr int FrameWidth = 1;
constexpr int ScaledTile = TileSide * ContactSheetScale;
constexpr int CaptionGap = 6;
constexpr int CaptionScale = 3;
// A cell is the framed tile plus 14 pixels of spacing across. Its height adds the caption gap, one
// caption line of GlyphHeight * CaptionScale pixels and 12 more.
constexpr int CellWidth = ScaledTile + 2 * FrameWidth + 14;
constexpr int CellHeight =
    ScaledTile + 2 * FrameWidth + CaptionGap + GlyphHeight * CaptionScale + 12;

const QColor Background(36, 36, 40);
const QColor Frame(150, 150, 150);
const QColor CaptionColour(235, 235, 235);

std::string Caption(const SourceTile& tile) {
    return TwoDigitIndex(tile.Index) + " " + tile.Label;
}

void DrawTile(QPainter& painter, QPoint origin, const TileImage& image) {
    painter.setPen(Frame);
    // With a one-pixel pen the outline covers width + 1 pixels, so it runs from origin - 1 to
    // origin + ScaledTile, just around the tile that is filled next.
    painter.drawRect(origin.x() - FrameWidth, origin.y() - FrameWidth, ScaledTile + FrameWidth,
                     ScaledTile + FrameWidth);
    for (int row = 0; row < TileSide; ++row) {
        for (int column = 0; column < TileSide; ++column) {
            const Rgb& pixel = image.At(row, column);
            painter.fillRect(origin.x() + column * ContactSheetScale,
                             origin.y() + row * ContactSheetScale, ContactSheetScale,
                             ContactSheetScale, QColor(pixel.Red, pixel.Green, pixel.Blue));
        }
    }
}

}  // namespace

// Position 9 is column 1 of row 1, so its tile starts at (13 + CellWidth, 13 + CellHeight).
QPoint ContactSheetTileOrigin(int position) {
    return {Margin + FrameWidth + (position % ContactSheetColumns) * CellWidth,
            Margin + FrameWidth + (position / ContactSheetColumns) * CellHeight};
}

QImage RenderContactSheet(const std::vector<SourceTile>& tiles) {
    const int count = static_cast<int>(tiles.size());
    // Rounds up, so 17 tiles need 3 rows.
    const int rows = (count + ContactSheetColumns - 1) / ContactSheetColumns;
    QImage sheet(2 * Margin + ContactSheetColumns * CellWidth, 2 * Margin + rows * CellHeight,
                 QImage::Format_RGB32);
    sheet.fill(Background);
    for (int position = 0; position < count; ++position) {
        const QPoint origin = ContactSheetTileOrigin(position);
        {
            // This painter must end before DrawPixelText opens its own on the same image, because
            // Qt lets only one painter be active on a device at a time.
            QPainter painter(&sheet);
            DrawTile(painter, origin, tiles[static_cast<std::size_t>(position)].Image);
        }
        const std::string caption = Caption(tiles[static_cast<std::size_t>(position)]);
        // Width without the trailing blank column: "07 ab" is (5 * 4 - 1) * 3 = 57 pixels.
        const int captionWidth =
            (static_cast<int>(caption.size()) * GlyphAdvance - 1) * CaptionScale;
        // Centres the caption under the tile; a caption wider than the tile gets a negative offset
        // and spreads to both sides.
        DrawPixelText(sheet,
                      {origin.x() + (ScaledTile - captionWidth) / 2,
                       origin.y() + ScaledTile + FrameWidth + CaptionGap},
                      caption, CaptionScale, CaptionColour);
    }
    return sheet;
}

}  // namespace gravlok::tilegen
