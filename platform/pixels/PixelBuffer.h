#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "Rgb.h"

namespace gravlok {

// A rectangle of pixels: its top-left corner and its size.
struct PixelRect {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;

    constexpr bool Contains(int x, int y) const {
        return x >= X && y >= Y && x < X + Width && y < Y + Height;
    }
    bool operator==(const PixelRect&) const = default;
};

// A picture of 32-bit pixels (Rgb), row after row from the top with no padding between rows.
class PixelBuffer {
  public:
    PixelBuffer() = default;
    // A picture of the size, black; none for a size below 1. Throws std::bad_alloc when the
    // pixels cannot be had (also where the allocator would rather end the program, as the
    // sanitizers' does for a failed new).
    PixelBuffer(int width, int height);
    PixelBuffer(const PixelBuffer& other);
    PixelBuffer& operator=(const PixelBuffer& other);
    // A moved-from picture is null.
    PixelBuffer(PixelBuffer&& other) noexcept
        : width_(std::exchange(other.width_, 0)),
          height_(std::exchange(other.height_, 0)),
          pixels_(std::move(other.pixels_)) {}
    PixelBuffer& operator=(PixelBuffer&& other) noexcept {
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
        pixels_ = std::move(other.pixels_);
        return *this;
    }
    ~PixelBuffer() = default;

    bool IsNull() const { return width_ == 0; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    PixelRect Rect() const { return {0, 0, width_, height_}; }
    // The distance from one row to the next, in bytes.
    std::size_t BytesPerLine() const { return static_cast<std::size_t>(width_) * sizeof(Rgb); }

    Rgb* Data() { return pixels_.get(); }
    const Rgb* Data() const { return pixels_.get(); }
    Rgb* Row(int y) { return pixels_.get() + static_cast<std::size_t>(y) * Stride(); }
    const Rgb* Row(int y) const { return pixels_.get() + static_cast<std::size_t>(y) * Stride(); }
    Rgb At(int x, int y) const { return Row(y)[x]; }
    void Set(int x, int y, Rgb colour) { Row(y)[x] = colour; }

    // Sets every pixel to the colour.
    void Fill(Rgb colour);
    // Sets the pixels of the area, clipped to the picture, to the colour.
    void Fill(const PixelRect& area, Rgb colour);

    // Copies the part `sourceRect` of the source (clipped to the source) with its top-left corner
    // at (x, y), clipped at every edge; with a key, the source's pixels of that colour are left
    // out.
    void Draw(const PixelBuffer& source, const PixelRect& sourceRect, int x, int y,
              std::optional<Rgb> key = std::nullopt);
    void Draw(const PixelBuffer& source, int x, int y, std::optional<Rgb> key = std::nullopt) {
        Draw(source, source.Rect(), x, y, key);
    }
    // Whether any pixel has the colour.
    bool Contains(Rgb colour) const;

    // Draws a grid of equally sized pictures from the top-left corner: cell i, in column
    // i % columns of row i / columns, shows pictures[cells[i]] whole, clipped at the right and
    // bottom edges: the same pixels as Draw for each cell at its place, copied in one pass down
    // the rows. Throws std::invalid_argument for columns < 1 or a picture (none may be null) of
    // another size than the first, std::out_of_range for a cell naming no picture.
    void DrawGrid(std::span<const PixelBuffer* const> pictures, std::span<const std::uint8_t> cells,
                  int columns);

    bool operator==(const PixelBuffer& other) const;

  private:
    std::size_t Stride() const { return static_cast<std::size_t>(width_); }
    std::size_t Count() const { return Stride() * static_cast<std::size_t>(height_); }

    int width_ = 0;
    int height_ = 0;
    std::unique_ptr<Rgb[]> pixels_;
};

}  // namespace gravlok
