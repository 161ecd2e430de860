/*
 * Decodes an item's bitmap, maps each pixel to the colour the display format shows and, when the
 * transparent key occurs in the picture, keeps the key and a copy drawn over black; Release
 * empties all three.
 */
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
    // The key goes through the same mapping as the pixels, so a colour differing only in dropped
    // low bits still matches them.
    const Rgb key = ShownColour(format, RgbOf(TransparentColor));
    if (Transparent && picture_.Contains(key)) {
        key_ = key;
        overBlack_ = PixelBuffer(picture_.Width(), picture_.Height());
        overBlack_.Draw(picture_, 0, 0, key_);
    }
}

void DXImageItem::Release() {
    picture_ = PixelBuffer();
    overBlack_ = PixelBuffer();
    key_.reset();
}

}  // namespace gravlok
