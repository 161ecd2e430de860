#pragma once

#include <QImage>

#include "TileBitmaps.h"

namespace gravlok::test {

// Tile `index` as Qt decodes its compiled-in bitmap, in 32 bits.
inline QImage TilePicture(int index) {
    const auto bitmap = CompiledTileBitmaps.at(static_cast<std::size_t>(index));
    QImage picture;
    picture.loadFromData(bitmap.data(), static_cast<int>(bitmap.size()), "BMP");
    return picture.convertToFormat(QImage::Format_RGB32);
}

}  // namespace gravlok::test
