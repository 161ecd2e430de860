#include "Surface.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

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

// A tile's row is a few dozen bytes: moved in words inline, which beats a call to memcpy.
inline void CopyRow(uchar* out, const uchar* in, std::size_t count) {
    constexpr std::size_t Word = sizeof(std::uint64_t);
    constexpr std::size_t ShortRow = 128;
    if (count >= ShortRow) {
        std::memcpy(out, in, count);
        return;
    }
    std::size_t at = 0;
    for (; at + 2 * Word <= count; at += 2 * Word) {
        std::uint64_t words[2];
        std::memcpy(words, in + at, 2 * Word);
        std::memcpy(out + at, words, 2 * Word);
    }
    for (; at + Word <= count; at += Word) {
        std::uint64_t word;
        std::memcpy(&word, in + at, Word);
        std::memcpy(out + at, &word, Word);
    }
    for (; at < count; ++at) {
        out[at] = in[at];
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
    if (image_.isNull()) {
        return;
    }
    ReleaseCanvas();
    Changed();
    const std::uint32_t value = PixelValueOf(colour);
    switch (BytesPerPixel(format_)) {
        case 2:
            for (int y = 0; y < Height(); ++y) {
                std::fill_n(RowOf<std::uint16_t>(image_, y), Width(),
                            static_cast<std::uint16_t>(value));
            }
            break;
        case 3: {
            // One row pixel by pixel, the others copied from it.
            uchar* first = image_.scanLine(0);
            for (int x = 0; x < Width(); ++x) {
                StorePixel(first + x * 3, format_, value);
            }
            const auto rowBytes = static_cast<std::size_t>(Width()) * 3;
            for (int y = 1; y < Height(); ++y) {
                std::memcpy(image_.scanLine(y), first, rowBytes);
            }
            break;
        }
        default:
            for (int y = 0; y < Height(); ++y) {
                std::fill_n(RowOf<std::uint32_t>(image_, y), Width(), value);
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
