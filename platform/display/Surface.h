#pragma once

#include <QImage>
#include <QRect>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "PixelFormat.h"
#include "SurfaceCanvas.h"

namespace gravlok {

// A pixel buffer in one pixel format with an optional colour key, backed by a QImage.
class Surface {
  public:
    Surface() = default;
    // A surface of the size, black. Throws std::bad_alloc when the pixels cannot be had.
    Surface(int width, int height, PixelFormat format);
    // The image's pixels in the given format (each component cut to the format's bits).
    static Surface FromImage(const QImage& image, PixelFormat format);

    Surface(Surface&& other) noexcept;
    Surface& operator=(Surface&& other) noexcept;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    ~Surface();

    bool IsNull() const { return width_ == 0; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    QRect Rect() const { return {0, 0, width_, height_}; }
    PixelFormat Format() const { return format_; }

    // Sets every pixel to the colour.
    void Fill(QRgb colour);
    // Sets the pixels of the area (clipped to the surface) to the colour.
    void Fill(const QRect& area, QRgb colour);

    // From now on drawing this surface onto another skips the pixels equal to the colour as
    // this surface stores it.
    void SetColorKey(QRgb colour);
    void ClearColorKey();
    // Whether any pixel equals the colour key (false without a key).
    bool ContainsKeyPixel() const;

    // Copies the source onto this surface with its top-left corner at (x, y), clipped at every
    // edge, leaving the pixels where the source has its colour key. A source in another pixel
    // format is converted first.
    void Draw(const Surface& source, int x, int y);
    // The same for the part `sourceRect` of the source (clipped to the source).
    void Draw(const Surface& source, const QRect& sourceRect, int x, int y);

    // Draws a grid of equally sized pictures from the top-left corner: cell i, in column
    // i % columns of row i / columns, shows pictures[cells[i]]. Clipped at the right and bottom
    // edges; the same pixels as Draw for each cell at its place. When every picture is in this
    // surface's format without a key pixel, the usual case, the grid is copied in one pass down
    // this surface's rows. Throws std::invalid_argument for columns < 1 or a picture (none may
    // be null) of another size than the first, std::out_of_range for a cell naming no picture.
    void DrawGrid(std::span<const Surface* const> pictures, std::span<const std::uint8_t> cells,
                  int columns);

    // The text canvas of this surface; call Release() on it to finish the text.
    SurfaceCanvas& Canvas();

    // The pixels (releases the canvas first, so text drawn is included).
    const QImage& Image();
    const QImage& Image() const { return image_; }
    QRgb PixelAt(int x, int y) const { return image_.pixel(x, y); }
    // The colour as this surface stores it.
    std::uint32_t PixelValueOf(QRgb colour) const { return gravlok::PixelValueOf(format_, colour); }

  private:
    void Changed() { keyScan_.reset(); }
    void ReleaseCanvas();
    bool ScanForKey() const;
    // Whether DrawGrid may copy the picture's rows as they are.
    bool CopiesPlainlyOnto(const Surface& target) const {
        return format_ == target.format_ && !ContainsKeyPixel();
    }

    QImage image_;
    // The image's size and pixel size kept at hand: drawing asks for them for every tile.
    int width_ = 0;
    int height_ = 0;
    int bytesPerPixel_ = 4;
    PixelFormat format_ = PixelFormat::Xrgb8888;
    std::optional<std::uint32_t> colorKey_;  // as stored
    std::optional<QRgb> keyColour_;          // as given
    mutable std::optional<bool> keyScan_;    // cached ContainsKeyPixel()
    std::unique_ptr<SurfaceCanvas> canvas_;
};

}  // namespace gravlok
