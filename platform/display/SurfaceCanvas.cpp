#include "SurfaceCanvas.h"

#include <QFontMetrics>
#include <QImage>
#include <algorithm>
#include <cmath>

#include "ImageView.h"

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
    if (pixels_->IsNull()) {
        return;
    }
    if (Brush.Style == BrushStyle::bsClear) {
        const WrittenLine& line = LineFor(text);
        if (line.Plain) {
            StoreLine(line, QPoint(x, y));
            return;
        }
    }
    QImage view = ImageView(*pixels_);
    QPainter painter(&view);
    WriteText(painter, QPoint(x, y), text);
}

const SurfaceCanvas::WrittenLine& SurfaceCanvas::LineFor(const QString& text) {
    const QRgb colour = Font.Color.rgba();
    const auto line = std::find_if(lines_.begin(), lines_.end(), [&](const WrittenLine& kept) {
        return kept.Text == text && kept.FontName == Font.Name && kept.FontSize == Font.Size &&
               kept.FontColor == colour;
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
    line.Stored = set.value_or(0);
    line.Plain = true;
    return line;
}

void SurfaceCanvas::StoreLine(const WrittenLine& line, QPoint at) {
    const int width = pixels_->Width();
    const int height = pixels_->Height();
    const Rgb colour = line.Stored | 0xFF000000u;
    for (const WrittenLine::Run& run : line.Runs) {
        const int y = at.y() + run.Y;
        const int left = std::max(0, at.x() + run.X);
        const int right = std::min(width, at.x() + run.X + run.Length);
        if (y < 0 || y >= height || left >= right) {
            continue;
        }
        std::fill(pixels_->Row(y) + left, pixels_->Row(y) + right, colour);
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

}  // namespace gravlok
