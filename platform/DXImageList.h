#pragma once

#include <vector>

#include "ColorTable.h"
#include "DXImageItem.h"

namespace gravlok {

class DXDraw;

// A list of pictures drawn onto a display's surface. Bound to a display, it prepares each item's
// surface in the display's pixel format when the display initialises and drops them when it
// finalises.
class DXImageList {
  public:
    DXImageList() = default;
    ~DXImageList();
    DXImageList(const DXImageList&) = delete;
    DXImageList& operator=(const DXImageList&) = delete;

    // Binds the list to a display (nullptr unbinds). Prepares the items at once when the display
    // is already initialised.
    void Bind(DXDraw* display);
    DXDraw* BoundDisplay() const { return display_; }

    std::vector<DXImageItem> Items;

    // Draws pattern `pattern` of item `index` with its top-left corner at (x, y) of the surface.
    // Draws nothing for a pattern below 0 or beyond the item's patterns, or while the display is
    // not initialised. Throws std::out_of_range for an index that names no item.
    void Draw(int index, Surface& surface, int x, int y, int pattern) const;

    // The 256-entry colour table: the 16 standard colours in their fixed slots, then the colours
    // of the items with a colour table of their own, in item order, each once, in the lowest free
    // slots; zero elsewhere. Throws std::runtime_error for an item whose bitmap is not a bitmap.
    ColorTableEntries BuildColorTable() const;

    // Called by the bound display. Prepare throws what DXImageItem::Prepare throws.
    void PrepareSurfaces(PixelFormat format);
    void ReleaseSurfaces();
    bool Prepared() const { return prepared_; }

  private:
    DXDraw* display_ = nullptr;
    bool prepared_ = false;
};

}  // namespace gravlok
