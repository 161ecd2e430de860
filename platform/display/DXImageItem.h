#pragma once

#include <QRect>
#include <cstdint>
#include <string>
#include <vector>

#include "ColorRef.h"
#include "Surface.h"

namespace gravlok {

// One picture of an image list: a bitmap file's bytes and how to draw it. The settings are plain
// members; the surface is made from them when the list's display initialises.
class DXImageItem {
  public:
    std::string Name;
    std::vector<std::uint8_t> Bitmap;  // a whole .bmp file
    int PatternWidth = 0;              // 0: the whole width is one pattern column
    int PatternHeight = 0;             // 0: the whole height is one pattern row
    bool SystemMemory = false;  // kept for the definitions; every surface lives in memory here
    bool Transparent = true;
    ColorRef TransparentColor = clNone;

    // Decodes the bitmap into a surface of the format, keyed with TransparentColor when
    // Transparent. Throws std::runtime_error naming the item when the bitmap cannot be decoded.
    void Prepare(PixelFormat format);
    void Release();
    bool Prepared() const { return !surface_.IsNull(); }
    const Surface& PreparedSurface() const { return surface_; }
    // The prepared picture as it shows drawn over black: its key pixels black, no key pixel
    // left, so it can be copied as it is where black would be drawn over.
    const Surface& SurfaceOverBlack() const { return overBlack_.IsNull() ? surface_ : overBlack_; }

    // Patterns are cut from the prepared picture left to right, then top to bottom; 0 while not
    // prepared.
    int PatternCount() const { return patternCount_; }
    QRect PatternRect(int pattern) const;
    // The only pattern is the whole picture.
    bool WholePicture() const { return wholePicture_; }

  private:
    QSize PatternSize() const;
    int CountPatterns() const;

    Surface surface_;
    Surface overBlack_;  // made only when the picture has key pixels
    int patternCount_ = 0;
    bool wholePicture_ = false;
};

}  // namespace gravlok
