#pragma once

#include <sys/stat.h>

#include <string>

#include "DXImageList.h"
#include "MapCells.h"
#include "PixelBuffer.h"

namespace gravlok {

struct ThumbnailExtent {
    int Width = 0;
    int Height = 0;

    bool operator==(const ThumbnailExtent&) const = default;
};

// The size of a map's thumbnail that fits `box` x `box` pixels: each tile the largest whole
// number of pixels, up to its own 10, that fits (128 gives 128 x 90, 256 gives 256 x 180); a
// box narrower than the map's 64 columns gets the picture scaled to the box's width.
ThumbnailExtent ThumbnailSize(int box);

// The "file://" URI of a path the way the desktop writes it: absolute, "." and ".." taken out
// without following links, each byte outside the letters, digits and "-._~!$&'()*+,/:=@"
// percent-encoded.
std::string FileUri(const std::string& path);

// The picture scaled to the size nearest-neighbour: each pixel is the source pixel under its
// centre, so tiles stay crisp and none blends into its neighbour. Scaling up by a whole number
// repeats each pixel that many times.
PixelBuffer ScaledNearest(const PixelBuffer& picture, int width, int height);

// The map's picture (ComposeMap's) scaled to the size as ScaledNearest scales it, its pixels
// taken straight from the tiles: a thumbnail needs no full-size picture first. Throws
// std::out_of_range when the list has fewer items than the cells name.
PixelBuffer MapPictureScaled(const DXImageList& tiles, const MapCells& cells, int width,
                             int height);

// The thumbnail's picture as a PNG file, 8 bits a channel with alpha, carrying
// the text keys a desktop's thumbnail cache looks for: Thumb::URI, Thumb::MTime and Thumb::Size
// of the map as `status` gives them. Throws PngError or std::bad_alloc.
std::string ThumbnailPng(const PixelBuffer& picture, const std::string& uri,
                         const struct stat& status);

// ThumbnailPng(MapPictureScaled(tiles, cells, size...)), made a row at a time: no whole picture
// is held.
std::string MapThumbnailPng(const DXImageList& tiles, const MapCells& cells, ThumbnailExtent size,
                            const std::string& uri, const struct stat& status);

}  // namespace gravlok
