#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSize>
#include <QString>
#include <optional>

namespace gravlok {

enum class BrushStyle {
    bsSolid,  // text is written on a box of the brush colour
    bsClear,  // text is written over what is there
};

// Text on a surface. Settings are plain members and last until changed; drawing starts on the
// first TextOut and becomes part of the surface's pixels at Release() (at once on a surface that
// does not store 32 bits a pixel).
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
    bool Drawing() const { return painter_.has_value(); }

    CanvasBrush Brush;
    CanvasFont Font;

  private:
    QFont CurrentFont() const;
    // Every pixel TextOut may change for the text at `at`.
    QRect TextArea(QPoint at, const QString& text) const;
    void WriteText(QPainter& painter, QPoint at, const QString& text) const;

    QImage& image_;
    std::optional<QPainter> painter_;
};

}  // namespace gravlok
