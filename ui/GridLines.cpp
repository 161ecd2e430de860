#include "GridLines.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include "Frame.h"
#include "ImageView.h"

namespace gravlok {
namespace {

constexpr int NumberPixels = 10;
constexpr int NumberMargin = 2;

QFont NumberFont() {
    QFont font;
    font.setPixelSize(NumberPixels);
    return font;
}

// A number on a black box, readable over any tile.
void WriteNumber(QPainter& painter, const QRect& box, int number) {
    const QString text = QString::number(number);
    painter.fillRect(box, Qt::black);
    painter.drawText(box, Qt::AlignCenter, text);
}

}  // namespace

void DrawGrid(PixelBuffer& picture) {
    for (int column = GridStep; column < MapWidth; column += GridStep) {
        picture.Fill({column * TilePixels, 0, 1, FrameHeight}, GridColor);
    }
    for (int row = GridStep; row < MapHeight; row += GridStep) {
        picture.Fill({0, row * TilePixels, FrameWidth, 1}, GridColor);
    }
    QImage view = ImageView(picture);
    QPainter painter(&view);
    painter.setFont(NumberFont());
    painter.setPen(QColor::fromRgb(GridColor));
    const QFontMetrics metrics(painter.font());
    const int boxHeight = metrics.height();
    const int boxWidth = metrics.horizontalAdvance(QStringLiteral("00")) + 2 * NumberMargin;
    for (int column = 0; column < MapWidth; column += GridStep) {
        WriteNumber(painter,
                    {column * TilePixels + 1, FrameHeight - boxHeight, boxWidth, boxHeight},
                    column);
    }
    for (int row = 0; row < MapHeight; row += GridStep) {
        WriteNumber(painter, {FrameWidth - boxWidth, row * TilePixels + 1, boxWidth, boxHeight},
                    row);
    }
}

}  // namespace gravlok
