#pragma once

#include <QImage>
#include <memory>

#include "ImageView.h"
#include "PixelBuffer.h"
#include "SurfaceCanvas.h"

namespace gravlok {

// A display's drawing surface: a 32-bit picture and the text canvas over it.
class Surface {
  public:
    Surface() = default;
    // A black surface of the size. Throws std::bad_alloc when the pixels cannot be had.
    Surface(int width, int height) : pixels_(width, height) {}

    Surface(Surface&& other) noexcept { *this = std::move(other); }
    Surface& operator=(Surface&& other) noexcept;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    ~Surface() = default;

    bool IsNull() const { return pixels_.IsNull(); }
    int Width() const { return pixels_.Width(); }
    int Height() const { return pixels_.Height(); }
    PixelBuffer& Pixels() { return pixels_; }
    const PixelBuffer& Pixels() const { return pixels_; }

    // The text canvas of this surface.
    SurfaceCanvas& Canvas();

    // A copy of the pixels, text included.
    QImage Image() const { return ImageView(pixels_).copy(); }

  private:
    PixelBuffer pixels_;
    std::unique_ptr<SurfaceCanvas> canvas_;
};

}  // namespace gravlok
