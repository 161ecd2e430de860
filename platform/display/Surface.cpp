#include "Surface.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

namespace gravlok {
namespace {

template <typename Pixel>
Pixel* RowOf(QImage& image, int y) {
    return reinterpret_cast<Pixel*>(image.scanLine(y));
}
template <typename Pixel>
const Pixel* RowOf(const QImage& image, int y) {
    return reinterpret_cast<const Pixel*>(image.constScanLine(y));
}

void StorePixel(uchar* at, PixelFormat format, std::uint32_t value) {
    switch (BytesPerPixel(format)) {
        case 2:
            *reinterpret_cast<std::uint16_t*>(at) = static_cast<std::uint16_t>(value);
            break;
        case 3:
            at[0] = static_cast<uchar>(value >> 16);
            at[1] = static_cast<uchar>(value >> 8);
            at[2] = static_cast<uchar>(value);
            break;
        default:
            *reinterpret_cast<std::uint32_t*>(at) = value;
            break;
    }
}

std::uint32_t LoadPixel(const uchar* at, PixelFormat format) {
    switch (BytesPerPixel(format)) {
        case 2:
            return *reinterpret_cast<const std::uint16_t*>(at);
        case 3:
            return std::uint32_t{at[0]} << 16 | std::uint32_t{at[1]} << 8 | at[2];
        default:
            return *reinterpret_cast<const std::uint32_t*>(at);
    }
}

template <std::size_t Bytes>
inline void CopyBytes(uchar* out, const uchar* in) {
    std::uint8_t chunk[Bytes];
    std::memcpy(chunk, in, Bytes);
    std::memcpy(out, chunk, Bytes);
}

// A tile's row is a few dozen bytes: moved inline in 16-byte chunks, the last one ending at the
// row's end (overlapping the one before), which beats a call to memcpy and a loop for the tail.
inline void CopyRow(uchar* out, const uchar* in, std::size_t count) {
    constexpr std::size_t Chunk = 16;
    constexpr std::size_t HalfChunk = Chunk / 2;
    constexpr std::size_t ShortRow = 128;
    if (count >= ShortRow) {
        std::memcpy(out, in, count);
    } else if (count >= Chunk) {
        for (std::size_t at = 0; at + Chunk < count; at += Chunk) {
            CopyBytes<Chunk>(out + at, in + at);
        }
        CopyBytes<Chunk>(out + count - Chunk, in + count - Chunk);
    } else if (count >= HalfChunk) {
        CopyBytes<HalfChunk>(out, in);
        CopyBytes<HalfChunk>(out + count - HalfChunk, in + count - HalfChunk);
    } else {
        for (std::size_t at = 0; at < count; ++at) {
            out[at] = in[at];
        }
    }
}

// One row of pixels of `count` whole cells of a grid, side by side from `out`: each cell's row at
// `offset` into its picture.
using CellRowCopy = void (*)(uchar* out, const uchar* const* cells, std::size_t count,
                             qsizetype offset, std::size_t cellBytes);

// For cells of 16 to 64 bytes a row: a fixed number of 16-byte moves, the last ending at the
// cell's end, with no loop left to run for each cell. A third faster than CopyRow for cells
// as narrow as a tile's.
template <std::size_t Chunks>
void CopyCellRow(uchar* out, const uchar* const* cells, std::size_t count, qsizetype offset,
                 std::size_t cellBytes) {
    constexpr std::size_t Chunk = 16;
    for (std::size_t cell = 0; cell < count; ++cell, out += cellBytes) {
        const uchar* in = cells[cell] + offset;
        for (std::size_t chunk = 0; chunk + 1 < Chunks; ++chunk) {
            CopyBytes<Chunk>(out + chunk * Chunk, in + chunk * Chunk);
        }
        CopyBytes<Chunk>(out + cellBytes - Chunk, in + cellBytes - Chunk);
    }
}

void CopyAnyCellRow(uchar* out, const uchar* const* cells, std::size_t count, qsizetype offset,
                    std::size_t cellBytes) {
    for (std::size_t cell = 0; cell < count; ++cell, out += cellBytes) {
        CopyRow(out, cells[cell] + offset, cellBytes);
    }
}

CellRowCopy CellRowCopyFor(std::size_t cellBytes) {
    if (cellBytes < 16) {
        return CopyAnyCellRow;
    }
    switch ((cellBytes + 15) / 16) {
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

// Copies `width` pixels, skipping those equal to the key.
template <typename Pixel>
void KeyedRow(const Pixel* in, Pixel* out, int width, Pixel key) {
    for (int column = 0; column < width; ++column) {
        if (in[column] != key) {
            out[column] = in[column];
        }
    }
}

void KeyedRow24(const uchar* in, uchar* out, int width, std::uint32_t key) {
    const uchar keyBytes[3] = {static_cast<uchar>(key >> 16), static_cast<uchar>(key >> 8),
                               static_cast<uchar>(key)};
    for (int column = 0; column < width; ++column, in += 3, out += 3) {
        if (in[0] != keyBytes[0] || in[1] != keyBytes[1] || in[2] != keyBytes[2]) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
        }
    }
}

}  // namespace

Surface::Surface(int width, int height, PixelFormat format)
    : image_(std::max(width, 0), std::max(height, 0), QImageFormatOf(format)), format_(format) {
    if (width > 0 && height > 0 && image_.isNull()) {
        throw std::bad_alloc();
    }
    width_ = image_.width();
    height_ = image_.height();
    bytesPerPixel_ = BytesPerPixel(format);
    Fill(qRgb(0, 0, 0));
}

Surface Surface::FromImage(const QImage& image, PixelFormat format) {
    const QImage source = image.convertToFormat(QImage::Format_RGB32);
    Surface surface(source.width(), source.height(), format);
    const int bytes = BytesPerPixel(format);
    for (int y = 0; y < source.height(); ++y) {
        const QRgb* in = RowOf<QRgb>(source, y);
        uchar* out = surface.image_.scanLine(y);
        for (int x = 0; x < source.width(); ++x) {
            StorePixel(out + x * bytes, format, gravlok::PixelValueOf(format, in[x]));
        }
    }
    return surface;
}

Surface::Surface(Surface&& other) noexcept {
    *this = std::move(other);
}

Surface& Surface::operator=(Surface&& other) noexcept {
    if (this != &other) {
        ReleaseCanvas();
        other.ReleaseCanvas();
        image_ = std::move(other.image_);
        other.image_ = QImage();
        format_ = other.format_;
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
        bytesPerPixel_ = other.bytesPerPixel_;
        colorKey_ = other.colorKey_;
        keyColour_ = other.keyColour_;
        keyScan_ = other.keyScan_;
    }
    return *this;
}

Surface::~Surface() {
    ReleaseCanvas();
}

void Surface::ReleaseCanvas() {
    if (canvas_) {
        canvas_->Release();
    }
}

void Surface::Fill(QRgb colour) {
    Fill(Rect(), colour);
}

void Surface::Fill(const QRect& area, QRgb colour) {
    const QRect part = area & Rect();
    if (part.isEmpty()) {
        return;
    }
    ReleaseCanvas();
    Changed();
    const std::uint32_t value = PixelValueOf(colour);
    const qsizetype stride = image_.bytesPerLine();
    uchar* first = image_.bits() + part.y() * stride + part.x() * bytesPerPixel_;
    const auto width = static_cast<std::size_t>(part.width());
    switch (bytesPerPixel_) {
        case 2:
            for (int row = 0; row < part.height(); ++row) {
                std::fill_n(reinterpret_cast<std::uint16_t*>(first + row * stride), width,
                            static_cast<std::uint16_t>(value));
            }
            break;
        case 3: {
            // One row pixel by pixel, the others copied from it.
            for (std::size_t x = 0; x < width; ++x) {
                StorePixel(first + x * 3, format_, value);
            }
            for (int row = 1; row < part.height(); ++row) {
                std::memcpy(first + row * stride, first, width * 3);
            }
            break;
        }
        default:
            // The C library's wide fill stores as wide as the processor allows; a plain loop
            // stores at half the speed. Rows of 32-bit pixels have no padding, so a full-width
            // area is one run.
            static_assert(sizeof(wchar_t) == sizeof(std::uint32_t));
            if (part.width() == width_) {
                std::wmemset(reinterpret_cast<wchar_t*>(first), static_cast<wchar_t>(value),
                             width * static_cast<std::size_t>(part.height()));
                break;
            }
            for (int row = 0; row < part.height(); ++row) {
                std::wmemset(reinterpret_cast<wchar_t*>(first + row * stride),
                             static_cast<wchar_t>(value), width);
            }
            break;
    }
}

void Surface::SetColorKey(QRgb colour) {
    colorKey_ = PixelValueOf(colour);
    keyColour_ = colour;
    keyScan_.reset();
}

void Surface::ClearColorKey() {
    colorKey_.reset();
    keyColour_.reset();
    keyScan_.reset();
}

bool Surface::ContainsKeyPixel() const {
    if (!colorKey_) {
        return false;
    }
    if (!keyScan_) {
        keyScan_ = ScanForKey();
    }
    return *keyScan_;
}

bool Surface::ScanForKey() const {
    const int bytes = BytesPerPixel(format_);
    for (int y = 0; y < Height(); ++y) {
        const uchar* row = image_.constScanLine(y);
        for (int x = 0; x < Width(); ++x) {
            if (LoadPixel(row + x * bytes, format_) == *colorKey_) {
                return true;
            }
        }
    }
    return false;
}

void Surface::Draw(const Surface& source, int x, int y) {
    Draw(source, QRect(0, 0, source.width_, source.height_), x, y);
}

void Surface::Draw(const Surface& source, const QRect& sourceRect, int x, int y) {
    if (width_ == 0 || source.width_ == 0) {
        return;
    }
    if (source.format_ != format_) {
        Surface converted = FromImage(source.image_.copy(sourceRect), format_);
        if (source.keyColour_) {
            converted.SetColorKey(*source.keyColour_);
        }
        Draw(converted, x, y);
        return;
    }
    // Clip the part to the source, then its place to this surface; plain integers, as this runs
    // for every tile of every frame.
    int sourceX = sourceRect.x();
    int sourceY = sourceRect.y();
    int width = sourceRect.width();
    int height = sourceRect.height();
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
    ReleaseCanvas();
    Changed();
    const int bytes = bytesPerPixel_;
    const qsizetype targetStride = image_.bytesPerLine();
    const qsizetype sourceStride = source.image_.bytesPerLine();
    uchar* out = image_.bits() + y * targetStride + x * bytes;
    const uchar* in = source.image_.constBits() + sourceY * sourceStride + sourceX * bytes;
    if (!source.ContainsKeyPixel()) {
        // Nothing to leave out: whole rows at once.
        const auto rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(bytes);
        for (int row = 0; row < height; ++row, out += targetStride, in += sourceStride) {
            CopyRow(out, in, rowBytes);
        }
        return;
    }
    const std::uint32_t key = *source.colorKey_;
    for (int row = 0; row < height; ++row, out += targetStride, in += sourceStride) {
        switch (bytes) {
            case 2:
                KeyedRow(reinterpret_cast<const std::uint16_t*>(in),
                         reinterpret_cast<std::uint16_t*>(out), width,
                         static_cast<std::uint16_t>(key));
                break;
            case 3:
                KeyedRow24(in, out, width, key);
                break;
            default:
                KeyedRow(reinterpret_cast<const std::uint32_t*>(in),
                         reinterpret_cast<std::uint32_t*>(out), width, key);
                break;
        }
    }
}

void Surface::DrawGrid(std::span<const Surface* const> pictures,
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
    const int cellWidth = pictures[0] ? pictures[0]->width_ : 0;
    const int cellHeight = pictures[0] ? pictures[0]->height_ : 0;
    bool plain = true;
    for (const Surface* picture : pictures) {
        if (!picture || picture->width_ != cellWidth || picture->height_ != cellHeight) {
            throw std::invalid_argument("The pictures of a grid are not all of one size");
        }
        plain = plain && picture->CopiesPlainlyOnto(*this);
    }
    const auto gridColumns = static_cast<std::size_t>(columns);
    if (!plain) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            Draw(*pictures[cells[i]], static_cast<int>(i % gridColumns) * cellWidth,
                 static_cast<int>(i / gridColumns) * cellHeight);
        }
        return;
    }
    if (width_ == 0 || cellWidth == 0 || cellHeight == 0) {
        return;
    }
    ReleaseCanvas();
    Changed();
    std::vector<const uchar*> pixels(pictures.size());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        pixels[i] = pictures[i]->image_.constBits();
    }
    const qsizetype stride = image_.bytesPerLine();
    const qsizetype sourceStride = pictures[0]->image_.bytesPerLine();
    const auto cellBytes = static_cast<std::size_t>(cellWidth * bytesPerPixel_);
    // The columns that show, how many of them whole, and the bytes of a cut last one.
    const auto shown = std::min(gridColumns, static_cast<std::size_t>(width_ - 1) / cellWidth + 1);
    const auto whole = std::min(shown, static_cast<std::size_t>(width_ / cellWidth));
    const auto cutBytes = (static_cast<std::size_t>(width_) - whole * cellWidth) *
                          static_cast<std::size_t>(bytesPerPixel_);
    std::vector<const uchar*> rowSources(shown);
    const CellRowCopy copyCells = CellRowCopyFor(cellBytes);
    uchar* const bits = image_.bits();
    int top = 0;
    for (std::size_t first = 0; first < cells.size() && top < height_;
         first += gridColumns, top += cellHeight) {
        const std::size_t inRow = std::min(shown, cells.size() - first);
        for (std::size_t column = 0; column < inRow; ++column) {
            rowSources[column] = pixels[cells[first + column]];
        }
        const std::size_t copied = std::min(inRow, whole);
        const bool cut = inRow > whole;
        const int height = std::min(cellHeight, height_ - top);
        for (int y = 0; y < height; ++y) {
            uchar* out = bits + (top + y) * stride;
            const qsizetype offset = y * sourceStride;
            copyCells(out, rowSources.data(), copied, offset, cellBytes);
            if (cut) {
                CopyRow(out + copied * cellBytes, rowSources[whole] + offset, cutBytes);
            }
        }
    }
}

SurfaceCanvas& Surface::Canvas() {
    if (!canvas_) {
        canvas_ = std::make_unique<SurfaceCanvas>(image_);
    }
    Changed();
    return *canvas_;
}

const QImage& Surface::Image() {
    if (canvas_) {
        canvas_->Release();
    }
    return image_;
}

}  // namespace gravlok
