/*
 * Holds a QImage whose pixels are packed in 2, 3 or 4 bytes each according to PixelFormat, any
 * byte count other than 2 or 3 being handled as 4. FromImage converts any image through RGB32 and
 * PixelValueOf. Fill and Draw release the SurfaceCanvas and call Changed before writing raw rows,
 * while Canvas hands out that canvas over the same image and Image releases it before returning
 * the image. An optional colour key makes Draw skip source pixels equal to it, and whether a
 * surface holds any such pixel is scanned once and cached until the key is set or cleared.
 */
#include "Surface.h"

#include <algorithm>
#include <cstring>
#include <new>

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

// Three-byte pixels go high byte first, so 0x123456 is stored as 0x12, 0x34, 0x56, and LoadPixel
// reads them back in that order; two bytes keep only the low 16 bits of the value.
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

// Copies `width` pixels of each row, skipping those equal to the key.
template <typename Pixel>
void KeyedRows(const QImage& source, QPoint from, QImage& target, QPoint to, QSize size,
               Pixel key) {
    for (int row = 0; row < size.height(); ++row) {
        const Pixel* in = RowOf<Pixel>(source, from.y() + row) + from.x();
        Pixel* out = RowOf<Pixel>(target, to.y() + row) + to.x();
        for (int column = 0; column < size.width(); ++column) {
            if (in[column] != key) {
                out[column] = in[column];
            }
        }
    }
}

void KeyedRows24(const QImage& source, QPoint from, QImage& target, QPoint to, QSize size,
                 std::uint32_t key) {
    // The key is split in the same order StorePixel uses, so it matches stored pixels byte for
    // byte.
    const uchar keyBytes[3] = {static_cast<uchar>(key >> 16), static_cast<uchar>(key >> 8),
                               static_cast<uchar>(key)};
    for (int row = 0; row < size.height(); ++row) {
        const uchar* in = source.constScanLine(from.y() + row) + from.x() * 3;
        uchar* out = target.scanLine(to.y() + row) + to.x() * 3;
        for (int column = 0; column < size.width(); ++column, in += 3, out += 3) {
            if (in[0] != keyBytes[0] || in[1] != keyBytes[1] || in[2] != keyBytes[2]) {
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
            }
        }
    }
}

}  // namespace

Surface::Surface(int width, int height, PixelFormat format)
    : image_(std::max(width, 0), std::max(height, 0), QImageFormatOf(format)), format_(format) {
    // A zero or negative side gives a null image without throwing; a null image with both sides
    // positive means QImage could not allocate it.
    if (width > 0 && height > 0 && image_.isNull()) {
        throw std::bad_alloc();
    }
    // Every new surface starts black; on a null image Fill returns at once.
    Fill(qRgb(0, 0, 0));
}

Surface Surface::FromImage(const QImage& image, PixelFormat format) {
    // Converting first lets every row be read as QRgb whatever the input format.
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
        // Both canvases are released before the image changes hands; canvas_ itself is not moved,
        // and the other surface is left with a null image.
        other.ReleaseCanvas();
        image_ = std::move(other.image_);
        other.image_ = QImage();
        format_ = other.format_;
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
    // Dropping the cached scan makes the next ContainsKeyPixel look for the new key.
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
    // Scanned on the first ask after the key was set, then reused.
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
    Draw(source, source.Rect(), x, y);
}

void Surface::Draw(const Surface& source, const QRect& sourceRect, int x, int y) {
    if (image_.isNull() || source.IsNull()) {
        return;
    }
    // A source in another format is cut to sourceRect, converted, given the same key colour and
    // drawn from its own origin, so the clipping below runs on the converted copy.
    if (source.format_ != format_) {
        Surface converted = FromImage(source.image_.copy(sourceRect), format_);
        if (source.keyColour_) {
            converted.SetColorKey(*source.keyColour_);
        }
        Draw(converted, x, y);
        return;
    }
    // Clip the source part to the source, then the target place to this surface.
    const QRect from = sourceRect.intersected(source.Rect());
    // Worked example: an 8 by 8 source drawn whole at (-3, 0) gives to = (-3, 0, 8, 8), clipped =
    // (0, 0, 5, 8) and start = (3, 0), so the first three source columns fall off the left edge.
    QRect to(QPoint(x + from.x() - sourceRect.x(), y + from.y() - sourceRect.y()), from.size());
    const QRect clipped = to.intersected(Rect());
    if (clipped.isEmpty()) {
        return;
    }
    const QPoint start = from.topLeft() + (clipped.topLeft() - to.topLeft());
    const QSize size = clipped.size();
    ReleaseCanvas();
    Changed();
    const int bytes = BytesPerPixel(format_);
    // Without a key, or with a key no source pixel holds, the per-pixel test is skipped.
    if (!source.ContainsKeyPixel()) {
        // Nothing to leave out: whole rows at once.
        const auto rowBytes =
            static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(bytes);
        for (int row = 0; row < size.height(); ++row) {
            std::memcpy(image_.scanLine(clipped.y() + row) + clipped.x() * bytes,
                        source.image_.constScanLine(start.y() + row) + start.x() * bytes, rowBytes);
        }
        return;
    }
    // Keyed copies compare whole stored pixels, so the key is narrowed to 16 bits for two-byte
    // formats just as StorePixel narrows values.
    switch (bytes) {
        case 2:
            KeyedRows<std::uint16_t>(source.image_, start, image_, clipped.topLeft(), size,
                                     static_cast<std::uint16_t>(*source.colorKey_));
            break;
        case 3:
            KeyedRows24(source.image_, start, image_, clipped.topLeft(), size, *source.colorKey_);
            break;
        default:
            KeyedRows<std::uint32_t>(source.image_, start, image_, clipped.topLeft(), size,
                                     *source.colorKey_);
            break;
    }
}

SurfaceCanvas& Surface::Canvas() {
    if (!canvas_) {
        // The canvas is made on first use over image_ and kept; each call counts as a change
        // because the caller may paint through it.
        canvas_ = std::make_unique<SurfaceCanvas>(image_);
    }
    Changed();
    return *canvas_;
}

const QImage& Surface::Image() {
    if (canvas_) {
        // Painting through the canvas is released before the image is returned, as Fill and Draw
        // do before their direct writes.
        canvas_->Release();
    }
    return image_;
}

}  // namespace gravlok
