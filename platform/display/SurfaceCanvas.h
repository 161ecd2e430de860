#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

#include "PixelBuffer.h"

namespace gravlok {

enum class BrushStyle {
    bsSolid,  // text is written on a box of the brush colour
    bsClear,  // text is written over what is there
};

// Text on a 32-bit picture, written by Qt. Settings are plain members and last until changed;
// each TextOut is in the picture's pixels when it returns.
class SurfaceCanvas {
  public:
    struct CanvasBrush {
        BrushStyle Style = BrushStyle::bsSolid;
        QColor Color = Qt::white;
    };
    struct CanvasFont {
        QColor Color = Qt::black;
        int Size = 8;  // points, at 96 dots per inch: 12 points are 16 pixels
        QString Name;  // empty: the default typeface
    };

    explicit SurfaceCanvas(PixelBuffer& pixels) : pixels_(&pixels) {}
    ~SurfaceCanvas() = default;
    SurfaceCanvas(const SurfaceCanvas&) = delete;
    SurfaceCanvas& operator=(const SurfaceCanvas&) = delete;

    // Writes one line of text with its top-left corner at (x, y), clipped to the surface.
    void TextOut(int x, int y, const QString& text);
    // The size of the box TextOut fills for the text with the current font.
    QSize TextExtent(const QString& text) const;
    // Ends drawing. The text is already in the pixels, so nothing is left to do; kept for the
    // program, which releases the canvas when its text is written.
    void Release() {}
    // Writes on these pixels from now on.
    void Bind(PixelBuffer& pixels) { pixels_ = &pixels; }

    CanvasBrush Brush;
    CanvasFont Font;

  private:
    // A line written on a clear brush, kept as the runs of pixels it sets to the text's colour,
    // so that writing it again stores them without laying the text out anew. Without a colour
    // of full opacity, or should a pixel be blended, the line is written afresh each time.
    struct WrittenLine {
        struct Run {
            int Y;  // from the line's top-left corner
            int X;
            int Length;
        };
        QString Text;
        QString FontName;
        int FontSize = 0;
        QRgb FontColor = 0;
        QRgb Stored = 0;  // the pixel the text sets
        bool Plain = false;
        std::vector<Run> Runs;
    };
    const WrittenLine& LineFor(const QString& text);
    WrittenLine WriteAside(const QString& text) const;
    void StoreLine(const WrittenLine& line, QPoint at);

    QFont CurrentFont() const;
    // Every pixel TextOut may change for the text at `at`.
    QRect TextArea(QPoint at, const QString& text) const;
    void WriteText(QPainter& painter, QPoint at, const QString& text) const;

    PixelBuffer* pixels_;
    std::vector<WrittenLine> lines_;  // the latest first
};

}  // namespace gravlok
