#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ColorRef.h"
#include "PixelBuffer.h"
#include "PixelFormat.h"

namespace gravlok {

// One picture of an image list: a bitmap file's bytes and how to draw it. The settings are plain
// members; the picture is prepared from them when the list's display initialises.
class DXImageItem {
  public:
    std::string Name;
    std::vector<std::uint8_t> Bitmap;  // a whole .bmp file
    int PatternWidth = 0;              // 0: the whole width is one pattern column
    int PatternHeight = 0;             // 0: the whole height is one pattern row
    bool SystemMemory = false;  // kept for the definitions; every picture lives in memory here
    bool Transparent = true;
    ColorRef TransparentColor = clNone;

    // Decodes the bitmap into 32-bit pixels in the colours the display's format shows, keyed
    // with TransparentColor as that format shows it when Transparent. Throws std::runtime_error
    // naming the item when the bitmap cannot be decoded.
    void Prepare(PixelFormat format);
    void Release();
    bool Prepared() const { return !picture_.IsNull(); }
    const PixelBuffer& PreparedPicture() const { return picture_; }
    // The key pixels leave out: nothing without a key, or when no pixel has it.
    std::optional<Rgb> Key() const { return key_; }
    // The prepared picture as it shows drawn over black: its key pixels black, so it can be
    // copied as it is where black would be drawn over.
    const PixelBuffer& PictureOverBlack() const {
        return overBlack_.IsNull() ? picture_ : overBlack_;
    }

    // Patterns are cut from the prepared picture left to right, then top to bottom; 0 while not
    // prepared.
    int PatternCount() const { return patternCount_; }
    PixelRect PatternRect(int pattern) const;
    // The only pattern is the whole picture.
    bool WholePicture() const { return wholePicture_; }

  private:
    int PatternWidthPixels() const;
    int PatternHeightPixels() const;

    PixelBuffer picture_;
    PixelBuffer overBlack_;  // made only when the picture has key pixels
    std::optional<Rgb> key_;
    int patternCount_ = 0;
    bool wholePicture_ = false;
};

}  // namespace gravlok
