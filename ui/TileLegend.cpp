/*
 * Lays out and paints the tile legend: a bold heading line, then one entry per tile (its picture
 * scaled up, a line with its index and code byte, a line with its name), filling each column top
 * to bottom before the next. Every position and size comes from the same constants and font
 * metrics, so LegendSize, LegendTileRect and DrawLegend agree with one another. LegendPicture
 * paints the whole legend onto a white image of LegendSize.
 */
#include "TileLegend.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <algorithm>

#include "CellDescription.h"
#include "Frame.h"
#include "ImageView.h"
#include "TileCodes.h"
#include "TileNames.h"

namespace gravlok {
namespace {

constexpr int Margin = 8;
constexpr int TileSize = TilePixels * LegendScale;
constexpr int EntryHeight = TileSize + 6;
constexpr int TextGap = 8;
constexpr int ColumnGap = 16;
constexpr int HeadingPixels = 13;
constexpr int CodePixels = 12;
constexpr int NamePixels = 11;
// Rounds up so every tile gets a row: with 62 tiles in 2 columns, (62 + 1) / 2 = 31 rows.
constexpr int RowsPerColumn = (TileCount + LegendColumns - 1) / LegendColumns;

QFont Font(int pixels, bool bold = false) {
    QFont font;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QString Heading() {
    return QStringLiteral(
               "The tiles by index, with the byte that stands for each in a map file. "
               "Every other byte shows as tile %1.")
        .arg(DefaultTile);
}

QString CodeLine(int index) {
    return QStringLiteral("%1  \u00b7  %2")
        .arg(index)
        .arg(QString::fromStdString(ByteText(TileCodes[static_cast<std::size_t>(index)])));
}

QString NameLine(int index) {
    return QString::fromUtf8(
        TileNames[static_cast<std::size_t>(index)].data(),
        static_cast<qsizetype>(TileNames[static_cast<std::size_t>(index)].size()));
}

// The heading's line height plus a Margin gap before the first row of entries.
int HeadingHeight() {
    return QFontMetrics(Font(HeadingPixels, true)).height() + Margin;
}

// As wide as the longest entry needs, so no name is cut.
int ColumnWidth() {
    const QFontMetrics code(Font(CodePixels, true));
    const QFontMetrics name(Font(NamePixels));
    int text = 0;
    for (int index = 0; index < TileCount; ++index) {
        text = std::max({text, code.horizontalAdvance(CodeLine(index)),
                         name.horizontalAdvance(NameLine(index))});
    }
    return TileSize + TextGap + text;
}

// index / RowsPerColumn picks the column and index % RowsPerColumn the row; with 31 rows, index 33
// lands in column 1, row 2.
QPoint EntryTopLeft(int index) {
    return {Margin + index / RowsPerColumn * (ColumnWidth() + ColumnGap),
            Margin + HeadingHeight() + index % RowsPerColumn * EntryHeight};
}

}  // namespace

QSize LegendSize() {
    // The width is the wider of the columns and the heading, so a long heading is never cut.
    const int width = 2 * Margin + LegendColumns * ColumnWidth() + (LegendColumns - 1) * ColumnGap;
    const int heading = QFontMetrics(Font(HeadingPixels, true)).horizontalAdvance(Heading());
    return {std::max(width, 2 * Margin + heading),
            2 * Margin + HeadingHeight() + RowsPerColumn * EntryHeight};
}

QRect LegendTileRect(int index) {
    return {EntryTopLeft(index), QSize(TileSize, TileSize)};
}

void DrawLegend(QPainter& painter, const DXImageList& tiles) {
    painter.setPen(Qt::black);
    painter.setFont(Font(HeadingPixels, true));
    // drawText places text by its baseline, so the ascent is added to put the heading's top at
    // Margin.
    painter.drawText(QPoint(Margin, Margin + QFontMetrics(painter.font()).ascent()), Heading());
    const QFontMetrics code(Font(CodePixels, true));
    const QFontMetrics name(Font(NamePixels));
    for (int index = 0; index < TileCount; ++index) {
        const DXImageItem& tile = tiles.Items.at(static_cast<std::size_t>(index));
        const QRect place = LegendTileRect(index);
        if (tile.Prepared()) {
            // Pixel art: each pixel a square, never blurred.
            painter.drawImage(
                place, ImageView(tile.PictureOverBlack())
                           .scaled(place.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
        }
        // QRect::right() is left + width - 1, hence the + 1 to start just past the tile.
        const int textX = place.right() + 1 + TextGap;
        painter.setFont(Font(CodePixels, true));
        painter.drawText(QPoint(textX, place.top() + code.ascent()), CodeLine(index));
        painter.setFont(Font(NamePixels));
        // The name line starts 2 pixels below the full height of the code line above it.
        painter.drawText(QPoint(textX, place.top() + code.height() + name.ascent() + 2),
                         NameLine(index));
    }
}

QImage LegendPicture(const DXImageList& tiles) {
    QImage picture(LegendSize(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    DrawLegend(painter, tiles);
    return picture;
}

}  // namespace gravlok
