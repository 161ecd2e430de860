#pragma once

#include <QByteArray>
#include <QSize>
#include <optional>

namespace gravlok {

// The largest picture the image format (a name Qt's writers know, in lower case) holds at its
// own size: Qt's writers for the icon formats shrink a larger one without a word, and JPEG and
// WebP cannot store one beyond their limits. Nothing for a format that holds any size qvl2png
// draws. Fails on nothing.
std::optional<QSize> LargestPictureOf(const QByteArray& format);

}  // namespace gravlok
