#pragma once

#include <vector>

#include "ColorTable.h"
#include "DXImageItem.h"

namespace gravlok {

// A list of pictures drawn onto 32-bit pictures. Its items are prepared for one display's pixel
// format (when the display initialises) and dropped again (when it finalises).
class DXImageList {
  public:
    DXImageList() = default;
    DXImageList(const DXImageList&) = delete;
    DXImageList& operator=(const DXImageList&) = delete;

    std::vector<DXImageItem> Items;

    // Draws pattern `pattern` of item `index` with its top-left corner at (x, y) of the picture;
    // an item's one pattern, 0, is its whole picture. Draws nothing for any other pattern, or
    // while the items are not prepared. Throws std::out_of_range for an index that names no item.
    void Draw(int index, PixelBuffer& picture, int x, int y, int pattern) const;

    // The 256-entry colour table: the 16 standard colours in their fixed slots, then the colours
    // of the items with a colour table of their own, in item order, each once, in the lowest free
    // slots; zero elsewhere. Throws std::runtime_error for an item whose bitmap is not a bitmap.
    ColorTableEntries BuildColorTable() const;

    // Prepares every item for the format; throws what DXImageItem::Prepare throws, leaving
    // the list unprepared.
    void PrepareSurfaces(PixelFormat format);
    void ReleaseSurfaces();
    bool Prepared() const { return prepared_; }
    // The format the items were last prepared for.
    PixelFormat PreparedFormat() const { return format_; }

  private:
    bool prepared_ = false;
    PixelFormat format_ = PixelFormat::Xrgb8888;
};

}  // namespace gravlok
