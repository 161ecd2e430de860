#include "DXImageItem.h"

#include <algorithm>
#include <stdexcept>

#include "DibPicture.h"

namespace gravlok {

void DXImageItem::Prepare(PixelFormat format) {
    PixelBuffer picture;
    try {
        picture = DecodeDib(Bitmap);
    } catch (const std::runtime_error& error) {
        throw std::runtime_error("Image \"" + Name +
                                 "\" is not a readable bitmap: " + error.what());
    }
    for (int y = 0; y < picture.Height(); ++y) {
        Rgb* row = picture.Row(y);
        std::transform(row, row + picture.Width(), row,
                       [format](Rgb colour) { return ShownColour(format, colour); });
    }
    picture_ = std::move(picture);
    key_.reset();
    overBlack_ = PixelBuffer();
    const Rgb key = ShownColour(format, RgbOf(TransparentColor));
    if (Transparent && picture_.Contains(key)) {
        key_ = key;
        overBlack_ = PixelBuffer(picture_.Width(), picture_.Height());
        overBlack_.Draw(picture_, 0, 0, key_);
    }
    patternCount_ =
        (picture_.Width() / PatternWidthPixels()) * (picture_.Height() / PatternHeightPixels());
    wholePicture_ = patternCount_ == 1 && PatternRect(0) == picture_.Rect();
}

void DXImageItem::Release() {
    picture_ = PixelBuffer();
    overBlack_ = PixelBuffer();
    key_.reset();
    patternCount_ = 0;
    wholePicture_ = false;
}

int DXImageItem::PatternWidthPixels() const {
    return PatternWidth > 0 ? PatternWidth : std::max(1, picture_.Width());
}

int DXImageItem::PatternHeightPixels() const {
    return PatternHeight > 0 ? PatternHeight : std::max(1, picture_.Height());
}

PixelRect DXImageItem::PatternRect(int pattern) const {
    const int width = PatternWidthPixels();
    const int height = PatternHeightPixels();
    const int columns = std::max(1, picture_.Width() / width);
    return {pattern % columns * width, pattern / columns * height, width, height};
}

}  // namespace gravlok
