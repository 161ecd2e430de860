#pragma once

#include <QBuffer>
#include <QImage>
#include <cstdint>
#include <vector>

namespace gravlok::test {

// The image as a .bmp file: 24 bits for a colour image, 8 bits with a colour table for an
// indexed one.
inline std::vector<std::uint8_t> BitmapBytes(const QImage& image) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    const QByteArray& bytes = buffer.data();
    return {bytes.begin(), bytes.end()};
}

// A width × height image of one colour.
inline QImage Plain(int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

}  // namespace gravlok::test
