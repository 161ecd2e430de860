#pragma once

#include <QFile>
#include <QImage>
#include <QString>

#include "TileResources.h"

namespace gravlok::test {

// Tile `index` as decoded straight from its resource, in 32 bits.
inline QImage TilePicture(int index) {
    QImage picture;
    picture.load(QString::fromUtf8(TileResourcePath(index).data()), "BMP");
    return picture.convertToFormat(QImage::Format_RGB32);
}

}  // namespace gravlok::test
