#include "PixelBuffer.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <new>
#include <stdexcept>

namespace gravlok {
namespace {

// Pixels moved in 16-byte chunks, the last one ending at the run's end (overlapping the one
// before): for runs as short as a tile's row this beats a call to memcpy.
constexpr std::size_t Chunk = 16;

inline void CopyChunk(std::uint8_t* out, const std::uint8_t* in) {
    std::uint8_t chunk[Chunk];
    std::memcpy(chunk, in, Chunk);
    std::memcpy(out, chunk, Chunk);
}

inline void CopyPixels(Rgb* out, const Rgb* in, std::size_t count) {
    const std::size_t bytes = count * sizeof(Rgb);
    constexpr std::size_t ShortRun = 128;
    if (bytes < Chunk || bytes >= ShortRun) {
        std::memcpy(out, in, bytes);
        return;
    }
    auto* to = reinterpret_cast<std::uint8_t*>(out);
    const auto* from = reinterpret_cast<const std::uint8_t*>(in);
    for (std::size_t at = 0; at + Chunk < bytes; at += Chunk) {
        CopyChunk(to + at, from + at);
    }
    CopyChunk(to + bytes - Chunk, from + bytes - Chunk);
}

// One row of pixels of `Count` whole cells side by side: each cell's row at `Offset` pixels into
// its picture, `CellPixels` wide.
struct CellRow {
    std::size_t Count;
    std::size_t Offset;
    std::size_t CellPixels;
};
// By value: a copy the stores through `out` cannot alias, so it stays in registers.
using CellRowCopy = void (*)(Rgb* out, const Rgb* const* cells, CellRow row);

// For cells of 16 to 64 bytes a row, a fixed number of chunk moves with no loop left to run for
// each cell: a third faster than CopyPixels for cells as narrow as a tile.
template <std::size_t Chunks>
void CopyCellRow(Rgb* out, const Rgb* const* cells, CellRow row) {
    const std::size_t cellBytes = row.CellPixels * sizeof(Rgb);
    for (std::size_t cell = 0; cell < row.Count; ++cell, out += row.CellPixels) {
        auto* to = reinterpret_cast<std::uint8_t*>(out);
        const auto* from = reinterpret_cast<const std::uint8_t*>(cells[cell] + row.Offset);
        for (std::size_t chunk = 0; chunk + 1 < Chunks; ++chunk) {
            CopyChunk(to + chunk * Chunk, from + chunk * Chunk);
        }
        CopyChunk(to + cellBytes - Chunk, from + cellBytes - Chunk);
    }
}

void CopyAnyCellRow(Rgb* out, const Rgb* const* cells, CellRow row) {
    for (std::size_t cell = 0; cell < row.Count; ++cell, out += row.CellPixels) {
        CopyPixels(out, cells[cell] + row.Offset, row.CellPixels);
    }
}

CellRowCopy CellRowCopyFor(std::size_t cellPixels) {
    const std::size_t bytes = cellPixels * sizeof(Rgb);
    if (bytes < Chunk) {
        return CopyAnyCellRow;
    }
    switch ((bytes + Chunk - 1) / Chunk) {
        case 1:
            return CopyCellRow<1>;
        case 2:
            return CopyCellRow<2>;
        case 3:
            return CopyCellRow<3>;
        case 4:
            return CopyCellRow<4>;
        default:
            return CopyAnyCellRow;
    }
}

}  // namespace

namespace {

// Asked for without the throwing new, so that a picture too large for the memory there is
// always ends in std::bad_alloc for the caller to handle.
std::unique_ptr<Rgb[]> PixelsFor(std::size_t count) {
    std::unique_ptr<Rgb[]> pixels(new (std::nothrow) Rgb[count]);
    if (!pixels) {
        throw std::bad_alloc();
    }
    return pixels;
}

}  // namespace

PixelBuffer::PixelBuffer(int width, int height) {
    if (width < 1 || height < 1) {
        return;
    }
    pixels_ = PixelsFor(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    width_ = width;
    height_ = height;
    Fill(Black);
}

PixelBuffer::PixelBuffer(const PixelBuffer& other) : width_(other.width_), height_(other.height_) {
    if (other.pixels_) {
        pixels_ = PixelsFor(other.Count());
        std::copy_n(other.pixels_.get(), other.Count(), pixels_.get());
    }
}

PixelBuffer& PixelBuffer::operator=(const PixelBuffer& other) {
    if (this != &other) {
        *this = PixelBuffer(other);
    }
    return *this;
}

bool PixelBuffer::operator==(const PixelBuffer& other) const {
    return width_ == other.width_ && height_ == other.height_ &&
           std::equal(Data(), Data() + Count(), other.Data());
}

void PixelBuffer::Fill(Rgb colour) {
    // The C library's wide fill stores as wide as the processor allows; a plain loop stores at
    // half the speed.
    static_assert(sizeof(wchar_t) == sizeof(Rgb));
    std::wmemset(reinterpret_cast<wchar_t*>(pixels_.get()), static_cast<wchar_t>(colour), Count());
}

void PixelBuffer::Fill(const PixelRect& area, Rgb colour) {
    const int left = std::max(area.X, 0);
    const int top = std::max(area.Y, 0);
    const int right = std::min(area.X + area.Width, width_);
    const int bottom = std::min(area.Y + area.Height, height_);
    for (int y = top; y < bottom && left < right; ++y) {
        std::fill(Row(y) + left, Row(y) + right, colour);
    }
}

void PixelBuffer::Draw(const PixelBuffer& source, const PixelRect& sourceRect, int x, int y,
                       std::optional<Rgb> key) {
    // Clip the part to the source, then its place to this picture.
    int sourceX = sourceRect.X;
    int sourceY = sourceRect.Y;
    int width = sourceRect.Width;
    int height = sourceRect.Height;
    if (sourceX < 0) {
        width += sourceX;
        x -= sourceX;
        sourceX = 0;
    }
    if (sourceY < 0) {
        height += sourceY;
        y -= sourceY;
        sourceY = 0;
    }
    width = std::min(width, source.width_ - sourceX);
    height = std::min(height, source.height_ - sourceY);
    if (x < 0) {
        width += x;
        sourceX -= x;
        x = 0;
    }
    if (y < 0) {
        height += y;
        sourceY -= y;
        y = 0;
    }
    width = std::min(width, width_ - x);
    height = std::min(height, height_ - y);
    if (width <= 0 || height <= 0) {
        return;
    }
    for (int row = 0; row < height; ++row) {
        const Rgb* in = source.Row(sourceY + row) + sourceX;
        Rgb* out = Row(y + row) + x;
        if (!key) {
            CopyPixels(out, in, static_cast<std::size_t>(width));
            continue;
        }
        for (int column = 0; column < width; ++column) {
            if (in[column] != *key) {
                out[column] = in[column];
            }
        }
    }
}

bool PixelBuffer::Contains(Rgb colour) const {
    return std::find(Data(), Data() + Count(), colour) != Data() + Count();
}

void PixelBuffer::DrawGrid(std::span<const PixelBuffer* const> pictures,
                           std::span<const std::uint8_t> cells, int columns) {
    if (columns < 1) {
        throw std::invalid_argument("A grid of pictures needs at least one column");
    }
    if (!cells.empty() && *std::max_element(cells.begin(), cells.end()) >= pictures.size()) {
        throw std::out_of_range("A grid cell names no picture");
    }
    if (cells.empty()) {
        return;
    }
    const int cellWidth = pictures[0] != nullptr ? pictures[0]->width_ : 0;
    const int cellHeight = pictures[0] != nullptr ? pictures[0]->height_ : 0;
    for (const PixelBuffer* picture : pictures) {
        if (picture == nullptr || picture->width_ != cellWidth || picture->height_ != cellHeight) {
            throw std::invalid_argument("The pictures of a grid are not all of one size");
        }
    }
    if (width_ == 0 || cellWidth == 0) {
        return;
    }
    const auto gridColumns = static_cast<std::size_t>(columns);
    const auto cellPixels = static_cast<std::size_t>(cellWidth);
    // The columns that show, how many of them whole, and the pixels of a cut last one.
    const auto shown = std::min(gridColumns, static_cast<std::size_t>(width_ - 1) / cellPixels + 1);
    const auto whole = std::min(shown, static_cast<std::size_t>(width_) / cellPixels);
    const std::size_t cutPixels = static_cast<std::size_t>(width_) - whole * cellPixels;
    std::vector<const Rgb*> rowSources(shown);
    const CellRowCopy copyCells = CellRowCopyFor(cellPixels);
    int top = 0;
    for (std::size_t first = 0; first < cells.size() && top < height_;
         first += gridColumns, top += cellHeight) {
        const std::size_t inRow = std::min(shown, cells.size() - first);
        for (std::size_t column = 0; column < inRow; ++column) {
            rowSources[column] = pictures[cells[first + column]]->Data();
        }
        const std::size_t copied = std::min(inRow, whole);
        const bool cut = inRow > whole;
        const int height = std::min(cellHeight, height_ - top);
        for (int y = 0; y < height; ++y) {
            Rgb* out = Row(top + y);
            const std::size_t offset = static_cast<std::size_t>(y) * cellPixels;
            copyCells(out, rowSources.data(), {copied, offset, cellPixels});
            if (cut) {
                CopyPixels(out + copied * cellPixels, rowSources[whole] + offset, cutPixels);
            }
        }
    }
}

}  // namespace gravlok
