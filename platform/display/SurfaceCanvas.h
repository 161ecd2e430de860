#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSize>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace gravlok {

enum class BrushStyle {
    bsSolid,  // text is written on a box of the brush colour
    bsClear,  // text is written over what is there
};

// Text on a surface. Settings are plain members and last until changed; drawing starts on the
// first TextOut and becomes part of the surface's pixels at Release() (at once for text on a
// clear brush, and on a surface that does not store 32 bits a pixel).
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

    explicit SurfaceCanvas(QImage& image) : image_(image) {}
    ~SurfaceCanvas() { Release(); }
    SurfaceCanvas(const SurfaceCanvas&) = delete;
    SurfaceCanvas& operator=(const SurfaceCanvas&) = delete;

    // Writes one line of text with its top-left corner at (x, y), clipped to the surface.
    void TextOut(int x, int y, const QString& text);
    // The size of the box TextOut fills for the text with the current font.
    QSize TextExtent(const QString& text) const;
    // Ends drawing; the text is in the surface's pixels from now on. Does nothing when nothing
    // was drawn.
    void Release();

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
        QImage::Format Format = QImage::Format_Invalid;
        bool Plain = false;
        std::uint8_t Stored[4] = {};  // the colour's pixel as the surface stores it
        std::vector<Run> Runs;
    };
    const WrittenLine& LineFor(const QString& text);
    WrittenLine WriteAside(const QString& text) const;
    void StoreLine(const WrittenLine& line, QPoint at);

    QFont CurrentFont() const;
    // Every pixel TextOut may change for the text at `at`.
    QRect TextArea(QPoint at, const QString& text) const;
    void WriteText(QPainter& painter, QPoint at, const QString& text) const;

    QImage& image_;
    std::optional<QPainter> painter_;
    std::vector<WrittenLine> lines_;  // the latest first
};

}  // namespace gravlok
