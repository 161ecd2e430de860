#include "SurfaceCanvas.h"

#include <QFontMetrics>
#include <cmath>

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
    if (!painter_) {
        painter_.emplace(&image_);
    }
    const QFont font = CurrentFont();
    painter_->setFont(font);
    const QRect box(QPoint(x, y), TextExtent(text));
    if (Brush.Style == BrushStyle::bsSolid) {
        painter_->fillRect(box, Brush.Color);
    }
    painter_->setPen(Font.Color);
    painter_->drawText(QPoint(x, y + QFontMetrics(font).ascent()), text);
}

void SurfaceCanvas::Release() {
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
}

}  // namespace gravlok
