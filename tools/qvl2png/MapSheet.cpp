/*
 * Lays out a sheet of pictures in near-square rows and streams it to a PNG writer one band at a
 * time. SheetSizeOf gives the size the writer must be begun with, and DrawSheet then writes
 * exactly that many rows: the top margin, then for each row of entries the pictures, their label
 * strips and the margin below. The entries' pictures come from the caller's callback, one reused
 * buffer at a time.
 */
#include "MapSheet.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <cmath>

#include "ImageView.h"

namespace gravlok {
namespace {

constexpr int LabelPixels = 14;

// Writes the rows of the band from the top, `rows` of them.
void WriteRows(const PixelBuffer& band, int rows, PngWriter& png) {
    for (int y = 0; y < rows; ++y) {
        png.WriteRow(band.Row(y));
    }
}

}  // namespace

int SheetColumns(int count) {
    // SheetColumns(0) is 0, which is why the callers raise it to at least 1.
    return static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
}

SheetSize SheetSizeOf(int count, SheetSize picture) {
    const int columns = std::max(1, SheetColumns(count));
    // Example: 5 pictures of 100x50 give 3 columns and (5+2)/3 = 2 rows, so the sheet is 10+3*110
    // = 340 wide and 10+2*(50+24+10) = 178 high.
    const int rows = (count + columns - 1) / columns;
    return {SheetMargin + columns * (picture.Width + SheetMargin),
            SheetMargin + rows * (picture.Height + SheetLabelHeight + SheetMargin)};
}

void DrawSheet(int count, SheetSize pictureSize, const SheetEntryDraw& drawEntry, PngWriter& png) {
    const int columns = std::max(1, SheetColumns(count));
    const SheetSize size = SheetSizeOf(count, pictureSize);
    const int pictureWidth = pictureSize.Width;
    const int pictureHeight = pictureSize.Height;
    const int cellWidth = pictureWidth + SheetMargin;
    // A band is one row of entries and the margin under it; the top margin comes first.
    PixelBuffer band(size.Width, pictureHeight + SheetLabelHeight + SheetMargin);
    PixelBuffer picture(pictureWidth, pictureHeight);
    band.Fill(SheetBackground);
    // The freshly filled band is all background, so its first SheetMargin rows serve as the
    // sheet's top margin.
    WriteRows(band, SheetMargin, png);
    QFont font;
    font.setPixelSize(LabelPixels);
    const QFontMetrics metrics(font);
    // The last band may hold fewer entries than there are columns; the cells it does not reach
    // stay background.
    for (int first = 0; first < count; first += columns) {
        band.Fill(SheetBackground);
        QImage view = ImageView(band);
        QPainter painter(&view);
        painter.setFont(font);
        painter.setPen(Qt::white);
        for (int index = first; index < std::min(count, first + columns); ++index) {
            // Example: with 3 columns and pictures 100 wide, index 4 is second in its band and
            // starts at 10+1*110 = 120.
            const int left = SheetMargin + (index - first) * cellWidth;
            // The one picture buffer is reused for every entry, and it is copied into the band
            // only when the entry says it drew.
            const SheetEntry entry = drawEntry(index, picture);
            if (entry.Drawn) {
                band.Draw(picture, left, 0);
            }
            const QRect strip(left, pictureHeight, pictureWidth, SheetLabelHeight);
            painter.drawText(strip, Qt::AlignCenter,
                             metrics.elidedText(entry.Label, Qt::ElideMiddle, strip.width()));
        }
        painter.end();
        // The whole band goes out, picture rows, label strip and the margin under them, so the
        // rows written add up to the height SheetSizeOf gave.
        WriteRows(band, band.Height(), png);
    }
}

}  // namespace gravlok
