#pragma once

#include <QImage>

#include "PixelBuffer.h"

namespace gravlok {

// A QImage over the picture's own pixels, no copy: Qt's 32-bit RGB layout is the picture's.
// Painting on the writable view changes the picture. A view must not outlive the pixels, and a
// copy of it that is painted on detaches from them; so views are made where they are used.
inline QImage ImageView(PixelBuffer& picture) {
    return {reinterpret_cast<uchar*>(picture.Data()), picture.Width(), picture.Height(),
            static_cast<qsizetype>(picture.BytesPerLine()), QImage::Format_RGB32};
}
// Read-only: Qt copies the pixels before anything could change them.
inline QImage ImageView(const PixelBuffer& picture) {
    return {reinterpret_cast<const uchar*>(picture.Data()), picture.Width(), picture.Height(),
            static_cast<qsizetype>(picture.BytesPerLine()), QImage::Format_RGB32};
}

}  // namespace gravlok
