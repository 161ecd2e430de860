#include "SurfaceCanvas.h"

#include <QFontMetrics>
#include <cmath>
#include <cstring>

namespace gravlok {
namespace {

// Font sizes are points at the 96 dots per inch the program's layouts were made for.
constexpr int DesignDotsPerInch = 96;
constexpr int PointsPerInch = 72;

}  // namespace

QFont SurfaceCanvas::CurrentFont() const {
    QFont font;
    if (!Font.Name.isEmpty()) {
        font.setFamily(Font.Name);
    }
    font.setPixelSize(
        static_cast<int>(std::lround(Font.Size * double{DesignDotsPerInch} / PointsPerInch)));
    // Crisp pixels over pixel art, as on the desktops the program comes from.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

QSize SurfaceCanvas::TextExtent(const QString& text) const {
    const QFontMetrics metrics(CurrentFont());
    return {metrics.horizontalAdvance(text), metrics.height()};
}

void SurfaceCanvas::TextOut(int x, int y, const QString& text) {
    if (image_.isNull()) {
        return;
    }
    if (image_.format() == QImage::Format_RGB32) {
        if (!painter_) {
            painter_.emplace(&image_);
        }
        WriteText(*painter_, QPoint(x, y), text);
        return;
    }
    // On a 5-6-5 image Qt (6.4) steps only half a row down for each row of an unsmoothed glyph:
    // the text comes out squashed and split, its odd rows half the image's width to the right.
    // So text on a surface of another format is written on a 32-bit copy of the area it covers
    // and stored back, and looks the same in every format.
    const QRect area = TextArea(QPoint(x, y), text) & image_.rect();
    if (area.isEmpty()) {
        return;
    }
    QImage layer = image_.copy(area).convertToFormat(QImage::Format_RGB32);
    {
        QPainter painter(&layer);
        painter.translate(-area.topLeft());
        WriteText(painter, QPoint(x, y), text);
    }
    const QImage written = layer.convertToFormat(image_.format());
    const int bytesPerPixel = image_.depth() / 8;
    const auto rowBytes = static_cast<std::size_t>(area.width() * bytesPerPixel);
    for (int row = 0; row < area.height(); ++row) {
        std::memcpy(image_.scanLine(area.y() + row) + area.x() * bytesPerPixel,
                    written.constScanLine(row), rowBytes);
    }
}

QRect SurfaceCanvas::TextArea(QPoint at, const QString& text) const {
    const QFontMetrics metrics(CurrentFont());
    // Glyphs may reach beyond the box, to the left of its corner or past its advance.
    const QRect ink = metrics.boundingRect(text).translated(at.x(), at.y() + metrics.ascent());
    return QRect(at, TextExtent(text)) | ink;
}

void SurfaceCanvas::WriteText(QPainter& painter, QPoint at, const QString& text) const {
    const QFont font = CurrentFont();
    painter.setFont(font);
    if (Brush.Style == BrushStyle::bsSolid) {
        painter.fillRect(QRect(at, TextExtent(text)), Brush.Color);
    }
    painter.setPen(Font.Color);
    painter.drawText(QPoint(at.x(), at.y() + QFontMetrics(font).ascent()), text);
}

void SurfaceCanvas::Release() {
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
}

}  // namespace gravlok
