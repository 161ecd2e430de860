/*
 * Overlays a cyan grid, with the first row and column number of each block, on the map's picture.
 * The number labels are painted once with QPainter into small black PixelBuffers. A function-local
 * static holds them, and each DrawGrid call draws the lines and then copies the cached boxes on
 * top.
 */
#include "GridLines.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <vector>

#include "Frame.h"
#include "ImageView.h"

namespace gravlok {
namespace {

constexpr int NumberPixels = 10;
constexpr int NumberMargin = 2;

// A row's or a column's number on a black box, readable over any tile, and where it goes.
struct NumberBox {
    PicturePoint At;
    PixelBuffer Picture;
};

// The number is centred in a box whose size the caller chooses, with black all around it.
NumberBox MakeNumberBox(PicturePoint at, QSize size, int number) {
    NumberBox box{at, PixelBuffer(size.width(), size.height())};
    box.Picture.Fill(Black);
    QImage view = ImageView(box.Picture);
    QPainter painter(&view);
    QFont font;
    font.setPixelSize(NumberPixels);
    painter.setFont(font);
    painter.setPen(QColor::fromRgb(GridColor));
    painter.drawText(view.rect(), Qt::AlignCenter, QString::number(number));
    return box;
}

// The numbers are written once: they never change, and laying out text is the dear part.
const std::vector<NumberBox>& NumberBoxes() {
    // The static is built on the first call, so the first DrawGrid needs the Qt Gui application to
    // exist already.
    static const std::vector<NumberBox> boxes = [] {
        QFont font;
        font.setPixelSize(NumberPixels);
        const QFontMetrics metrics(font);
        // The box is sized for two digits, the width of "00", plus two pixels of margin on each
        // side.
        const QSize size(metrics.horizontalAdvance(QStringLiteral("00")) + 2 * NumberMargin,
                         metrics.height());
        std::vector<NumberBox> made;
        // Numbering starts at 0, although DrawGrid's lines start at GridStep. Column 8's box sits
        // at x = 8 * TilePixels + 1, one pixel right of its line.
        for (int column = 0; column < MapWidth; column += GridStep) {
            made.push_back(MakeNumberBox({column * TilePixels + 1, FrameHeight - size.height()},
                                         size, column));
        }
        for (int row = 0; row < MapHeight; row += GridStep) {
            made.push_back(
                MakeNumberBox({FrameWidth - size.width(), row * TilePixels + 1}, size, row));
        }
        return made;
    }();
    return boxes;
}

}  // namespace

void DrawGrid(PixelBuffer& picture) {
    // Starting at GridStep leaves out a line on the picture's own top and left edges.
    for (int column = GridStep; column < MapWidth; column += GridStep) {
        picture.Fill({column * TilePixels, 0, 1, FrameHeight}, GridColor);
    }
    for (int row = GridStep; row < MapHeight; row += GridStep) {
        picture.Fill({0, row * TilePixels, FrameWidth, 1}, GridColor);
    }
    // The boxes go after the lines, so no line crosses a number.
    for (const NumberBox& box : NumberBoxes()) {
        picture.Draw(box.Picture, box.At.X, box.At.Y);
    }
}

}  // namespace gravlok
