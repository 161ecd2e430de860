#include "Surface.h"

namespace gravlok {

Surface& Surface::operator=(Surface&& other) noexcept {
    if (this != &other) {
        pixels_ = std::move(other.pixels_);
        other.pixels_ = PixelBuffer();
        // The canvas keeps what it learnt of the lines it wrote; it now writes on these pixels.
        canvas_ = std::move(other.canvas_);
        if (canvas_) {
            canvas_->Bind(pixels_);
        }
    }
    return *this;
}

SurfaceCanvas& Surface::Canvas() {
    if (!canvas_) {
        canvas_ = std::make_unique<SurfaceCanvas>(pixels_);
    }
    return *canvas_;
}

}  // namespace gravlok
