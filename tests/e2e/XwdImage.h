#pragma once

#include <QByteArray>
#include <QImage>

namespace gravlok::e2e {

// Decodes a screen dump in X window dump format (what `xwd` writes) of a true-colour screen
// with 32 bits per pixel, the format of Xvfb's 24-bit screens. Throws std::runtime_error for
// any other layout or a truncated dump.
QImage DecodeXwd(const QByteArray& dump);

}  // namespace gravlok::e2e
