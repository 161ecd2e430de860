#include "MapSheet.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <cmath>

namespace gravlok {

namespace {

constexpr int LabelPixels = 14;

}  // namespace

int SheetColumns(int count) {
    return static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
}

QImage DrawSheet(const std::vector<SheetEntry>& entries, QSize pictureSize) {
    const int count = static_cast<int>(entries.size());
    const int columns = SheetColumns(count);
    const int rows = (count + columns - 1) / columns;
    const int cellWidth = pictureSize.width() + SheetMargin;
    const int cellHeight = pictureSize.height() + SheetLabelHeight + SheetMargin;
    QImage sheet(SheetMargin + columns * cellWidth, SheetMargin + rows * cellHeight,
                 QImage::Format_RGB32);
    if (sheet.isNull()) {
        return sheet;
    }
    sheet.fill(SheetBackground);
    QPainter painter(&sheet);
    QFont font = painter.font();
    font.setPixelSize(LabelPixels);
    painter.setFont(font);
    painter.setPen(Qt::white);
    for (int i = 0; i < count; ++i) {
        const QPoint topLeft(SheetMargin + i % columns * cellWidth,
                             SheetMargin + i / columns * cellHeight);
        if (!entries[i].Picture.isNull()) {
            painter.drawImage(topLeft, entries[i].Picture);
        }
        const QRect strip(topLeft + QPoint(0, pictureSize.height()),
                          QSize(pictureSize.width(), SheetLabelHeight));
        painter.drawText(
            strip, Qt::AlignCenter,
            painter.fontMetrics().elidedText(entries[i].Label, Qt::ElideMiddle, strip.width()));
    }
    return sheet;
}

}  // namespace gravlok
