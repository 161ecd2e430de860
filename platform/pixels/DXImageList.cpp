/*
 * Acts on the image list's items as a set: prepares each for one format, releases them, draws a
 * prepared item onto a picture, and merges the items' colour tables into one 256-entry table
 * around the 16 standard colours.
 */
#include "DXImageList.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "DibInfo.h"

namespace gravlok {
namespace {

// The 16 standard colours and the slots they always take: the first eight at the bottom, the
// other eight at the top of the table.
struct FixedColour {
    int slot;
    PaletteEntry entry;  // blue, green, red
};
// Entries are blue, green, red, reserved; with slots 0 to 7 and 248 to 255 taken, slots 8 to 247
// are left for the items' colours.
constexpr FixedColour StandardColours[] = {
    {0, {0, 0, 0, 0}},         {1, {0, 0, 128, 0}},     {2, {0, 128, 0, 0}},
    {3, {0, 128, 128, 0}},     {4, {128, 0, 0, 0}},     {5, {128, 0, 128, 0}},
    {6, {128, 128, 0, 0}},     {7, {192, 192, 192, 0}}, {248, {128, 128, 128, 0}},
    {249, {0, 0, 255, 0}},     {250, {0, 255, 0, 0}},   {251, {0, 255, 255, 0}},
    {252, {255, 0, 0, 0}},     {253, {255, 0, 255, 0}}, {254, {255, 255, 0, 0}},
    {255, {255, 255, 255, 0}},
};

}  // namespace

void DXImageList::Draw(int index, PixelBuffer& picture, int x, int y, int pattern) const {
    const DXImageItem& item = Items.at(static_cast<std::size_t>(index));
    // Every item is one pattern: its whole picture.
    if (!prepared_ || pattern != 0) {
        return;
    }
    picture.Draw(item.PreparedPicture(), x, y, item.Key());
}

ColorTableEntries DXImageList::BuildColorTable() const {
    ColorTableEntries table{};
    std::array<bool, ColorTableSize> used{};
    for (const FixedColour& colour : StandardColours) {
        table[static_cast<std::size_t>(colour.slot)] = colour.entry;
        used[static_cast<std::size_t>(colour.slot)] = true;
    }
    std::size_t nextFree = 0;
    for (const DXImageItem& item : Items) {
        DibInfo info;
        try {
            info = ReadDibInfo(item.Bitmap);
        } catch (const std::runtime_error& error) {
            throw std::runtime_error("Image \"" + item.Name + "\": " + error.what());
        }
        for (const PaletteEntry& colour : info.ColorTable) {
            // The reserved byte is cleared, so entries that differ only there count as one colour.
            const PaletteEntry entry{colour.Blue, colour.Green, colour.Red, 0};
            bool present = false;
            for (std::size_t slot = 0; slot < table.size(); ++slot) {
                // Every used slot is searched, the standard ones included, so a standard colour in
                // an item's table takes no second slot.
                present = present || (used[slot] && table[slot] == entry);
            }
            if (present) {
                continue;
            }
            // Slots are never freed, so the search resumes where the last one stopped.
            while (nextFree < used.size() && used[nextFree]) {
                ++nextFree;
            }
            if (nextFree == used.size()) {
                // Once all 256 slots are used, the remaining colours of this and any later items
                // are left out.
                return table;
            }
            table[nextFree] = entry;
            used[nextFree] = true;
        }
    }
    return table;
}

void DXImageList::PrepareSurfaces(PixelFormat format) {
    // Cleared first, so an item that throws midway leaves the list unprepared even though earlier
    // items were prepared.
    prepared_ = false;
    for (DXImageItem& item : Items) {
        item.Prepare(format);
    }
    format_ = format;
    prepared_ = true;
}

void DXImageList::ReleaseSurfaces() {
    prepared_ = false;
    for (DXImageItem& item : Items) {
        item.Release();
    }
}

}  // namespace gravlok
