#include "SurfaceCanvas.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace gravlok {
namespace {

// Font sizes are points at the 96 dots per inch the program's layouts were made for.
constexpr int DesignDotsPerInch = 96;
constexpr int PointsPerInch = 72;
// The overlay writes two lines a frame; a few more cover a rate that goes back and forth.
constexpr std::size_t KeptLines = 8;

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
    if (Brush.Style == BrushStyle::bsClear) {
        const WrittenLine& line = LineFor(text);
        if (line.Plain) {
            Release();
            StoreLine(line, QPoint(x, y));
            return;
        }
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

const SurfaceCanvas::WrittenLine& SurfaceCanvas::LineFor(const QString& text) {
    const QRgb colour = Font.Color.rgba();
    const auto line = std::find_if(lines_.begin(), lines_.end(), [&](const WrittenLine& kept) {
        return kept.Text == text && kept.FontName == Font.Name && kept.FontSize == Font.Size &&
               kept.FontColor == colour && kept.Format == image_.format();
    });
    if (line != lines_.end()) {
        std::rotate(lines_.begin(), line, std::next(line));
        return lines_.front();
    }
    lines_.insert(lines_.begin(), WriteAside(text));
    if (lines_.size() > KeptLines) {
        lines_.pop_back();
    }
    return lines_.front();
}

SurfaceCanvas::WrittenLine SurfaceCanvas::WriteAside(const QString& text) const {
    WrittenLine line;
    line.Text = text;
    line.FontName = Font.Name;
    line.FontSize = Font.Size;
    line.FontColor = Font.Color.rgba();
    line.Format = image_.format();
    if (Font.Color.alpha() != 255) {
        return line;
    }
    // Written over black and over white, a pixel the text sets has its colour on both, one it
    // leaves has the background's; anything else is blended. A margin of a line's height all
    // round holds any glyph that reaches beyond the text's box.
    const int margin = QFontMetrics(CurrentFont()).height();
    const QRect area = TextArea(QPoint(0, 0), text).adjusted(-margin, -margin, margin, margin);
    QImage onBlack(area.size(), QImage::Format_RGB32);
    QImage onWhite(area.size(), QImage::Format_RGB32);
    for (QImage* layer : {&onBlack, &onWhite}) {
        layer->fill(layer == &onBlack ? Qt::black : Qt::white);
        QPainter painter(layer);
        painter.translate(-area.topLeft());
        WriteText(painter, QPoint(0, 0), text);
    }
    std::optional<QRgb> set;
    for (int y = 0; y < area.height(); ++y) {
        const auto* black = reinterpret_cast<const QRgb*>(onBlack.constScanLine(y));
        const auto* white = reinterpret_cast<const QRgb*>(onWhite.constScanLine(y));
        for (int x = 0; x < area.width(); ++x) {
            if (black[x] == qRgb(0, 0, 0) && white[x] == qRgb(255, 255, 255)) {
                continue;
            }
            if (black[x] != white[x] || (set && *set != black[x])) {
                line.Runs.clear();
                return line;
            }
            set = black[x];
            const int column = area.x() + x;
            const int row = area.y() + y;
            if (!line.Runs.empty() && line.Runs.back().Y == row &&
                line.Runs.back().X + line.Runs.back().Length == column) {
                ++line.Runs.back().Length;
            } else {
                line.Runs.push_back({row, column, 1});
            }
        }
    }
    if (set) {
        // Stored as the surface would store the text's pixel converted from 32 bits.
        QImage pixel(1, 1, QImage::Format_RGB32);
        pixel.fill(*set);
        const QImage stored = pixel.convertToFormat(image_.format());
        std::memcpy(line.Stored, stored.constScanLine(0),
                    static_cast<std::size_t>(stored.depth() / 8));
    }
    line.Plain = true;
    return line;
}

void SurfaceCanvas::StoreLine(const WrittenLine& line, QPoint at) {
    const int bytesPerPixel = image_.depth() / 8;
    const int width = image_.width();
    const int height = image_.height();
    for (const WrittenLine::Run& run : line.Runs) {
        const int y = at.y() + run.Y;
        const int left = std::max(0, at.x() + run.X);
        const int right = std::min(width, at.x() + run.X + run.Length);
        if (y < 0 || y >= height || left >= right) {
            continue;
        }
        uchar* out = image_.scanLine(y) + left * bytesPerPixel;
        for (int x = left; x < right; ++x, out += bytesPerPixel) {
            std::memcpy(out, line.Stored, static_cast<std::size_t>(bytesPerPixel));
        }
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
