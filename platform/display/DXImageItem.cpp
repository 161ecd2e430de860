/*
 * Builds an item's surfaces from its bitmap bytes and cuts them into patterns; Release drops both
 * surfaces and the count.
 */
#include "DXImageItem.h"

#include <QImage>
#include <stdexcept>

namespace gravlok {

void DXImageItem::Prepare(PixelFormat format) {
    QImage picture;
    if (!picture.loadFromData(Bitmap.data(), static_cast<int>(Bitmap.size()), "BMP")) {
        throw std::runtime_error("Image \"" + Name + "\" is not a readable bitmap");
    }
    surface_ = Surface::FromImage(picture, format);
    if (Transparent) {
        surface_.SetColorKey(RgbOf(TransparentColor));
    }
    // Cleared first so re-preparing a picture with no key pixels does not keep an old copy.
    overBlack_ = Surface();
    if (surface_.ContainsKeyPixel()) {
        overBlack_ = Surface(surface_.Width(), surface_.Height(), format);
        // Drawing the keyed surface skips its key pixels, leaving the new surface's own pixels
        // there.
        overBlack_.Draw(surface_, 0, 0);
    }
    patternCount_ = CountPatterns();
    wholePicture_ = patternCount_ == 1 && PatternRect(0) == surface_.Rect();
}

void DXImageItem::Release() {
    surface_ = Surface();
    overBlack_ = Surface();
    patternCount_ = 0;
}

int DXImageItem::CountPatterns() const {
    const QSize pattern = PatternSize();
    // A 64x32 picture with 16x16 patterns gives 4 columns times 2 rows, 8 patterns.
    return (surface_.Width() / pattern.width()) * (surface_.Height() / pattern.height());
}

QSize DXImageItem::PatternSize() const {
    return {PatternWidth > 0 ? PatternWidth : surface_.Width(),
            PatternHeight > 0 ? PatternHeight : surface_.Height()};
}

QRect DXImageItem::PatternRect(int pattern) const {
    const QSize size = PatternSize();
    const int columns = std::max(1, surface_.Width() / std::max(1, size.width()));
    // Pattern 5 with 4 columns of 16x16 sits at column 1, row 1: (16, 16).
    return {QPoint(pattern % columns * size.width(), pattern / columns * size.height()), size};
}

}  // namespace gravlok
