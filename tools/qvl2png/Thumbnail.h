#pragma once

#include <sys/stat.h>

#include <QImage>
#include <QSize>
#include <string>

namespace gravlok {

// The size of a map's thumbnail that fits `box` x `box` pixels: each tile the largest whole
// number of pixels, up to its own 10, that fits (128 gives 128 x 90, 256 gives 256 x 180); a
// box narrower than the map's 64 columns gets the picture scaled to the box's width.
QSize ThumbnailSize(int box);

// The "file://" URI of a path the way the desktop writes it: absolute, "." and ".." taken out
// without following links, each byte outside the letters, digits and "-._~!$&'()*+,/:=@"
// percent-encoded.
std::string FileUri(const std::string& path);

// The map's picture at ThumbnailSize(box), carrying the text keys a desktop's thumbnail cache
// looks for: Thumb::URI, Thumb::MTime and Thumb::Size of the map as `status` gives them. In
// 8 bits a channel with alpha, as the desktop asks.
QImage MakeThumbnail(const QImage& picture, int box, const std::string& uri,
                     const struct stat& status);

}  // namespace gravlok
