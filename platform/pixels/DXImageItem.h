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
    std::vector<std::uint8_t> Bitmap;  // a whole .bmp file, drawn as one pattern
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

  private:
    PixelBuffer picture_;
    PixelBuffer overBlack_;  // made only when the picture has key pixels
    std::optional<Rgb> key_;
};

}  // namespace gravlok
