/*
 * Builds the image list's items from the tile bitmaps compiled into the program, checking each one
 * against the fixed tile layout first. LoadTileset copies each compiled bitmap and its label into
 * a new item in index order and runs CheckTileBitmap on the copy. The finished vector replaces
 * list.Items only after every tile has passed, so a throw leaves the list's previous items in
 * place.
 */
#include "Tileset.h"

#include <stdexcept>

#include "DibInfo.h"
#include "MapGeometry.h"
#include "TileBitmapLayout.h"
#include "TileBitmaps.h"

namespace gravlok {
namespace {

// Throws unless the condition holds, with the bitmap's name and the reason in the message, so each
// check below fits in one call.
void Require(bool condition, const std::string& name, const std::string& what) {
    if (!condition) {
        throw std::runtime_error("Tile bitmap " + name + " is not in the tile layout: " + what);
    }
}

}  // namespace

void CheckTileBitmap(std::span<const std::uint8_t> bytes, const std::string& name) {
    DibInfo info;
    try {
        info = ReadDibInfo(bytes);
    } catch (const std::runtime_error& error) {
        // A header that ReadDibInfo refuses is reported like any layout mismatch, with
        // ReadDibInfo's message as the reason. Require(false, ...) always throws, so info is never
        // read unset.
        Require(false, name, error.what());
    }
    Require(info.HeaderSize == DibInfoHeaderSize, name,
            "the header is not a 40-byte BITMAPINFOHEADER");
    const std::string side = std::to_string(TileSide);
    Require(info.Width == TileSide && info.Height == TileSide, name,
            "it is not " + side + " x " + side + " pixels, bottom row first");
    Require(info.Planes == 1, name, "it has not one plane");
    Require(info.BitCount == TileBitCount, name,
            "it has not " + std::to_string(TileBitCount) + " bits per pixel");
    Require(info.Compression == 0, name, "it is compressed");
    Require(info.ImageSize == TileImageSize, name,
            "its image size is not " + std::to_string(TileImageSize));
    // Both conditions share one message: a non-zero colour count, or pixels starting anywhere but
    // TilePixelOffset, counts as a colour table.
    Require(info.ColorsUsed == 0 && info.PixelOffset == TilePixelOffset, name,
            "it has a colour table");
    // The header fields alone do not settle the length, so a file with a correct header but extra
    // or missing bytes is refused here.
    Require(bytes.size() == TileFileSize, name,
            "it is not " + std::to_string(TileFileSize) + " bytes long");
}

void LoadTileset(DXImageList& list) {
    std::vector<DXImageItem> items;
    // Each tile index must have exactly one compiled bitmap, checked at compile time, so indexing
    // CompiledTileBitmaps below stays in range.
    static_assert(TileBitmapCount == TileCount);
    for (int index = 0; index < TileCount; ++index) {
        const std::span<const std::uint8_t> bitmap =
            CompiledTileBitmaps[static_cast<std::size_t>(index)];
        DXImageItem item;
        item.Name = std::string(TileLabels[static_cast<std::size_t>(index)]);
        item.Bitmap.assign(bitmap.begin(), bitmap.end());
        // The error names the tile by TileFileName rather than by its label.
        CheckTileBitmap(item.Bitmap, TileFileName(index));
        // PatternWidth and PatternHeight 0 (one pattern), SystemMemory False: as every item here.
        item.Transparent = true;
        item.TransparentColor = clNone;
        items.push_back(std::move(item));
    }
    list.Items = std::move(items);
}

}  // namespace gravlok
