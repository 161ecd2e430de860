#include "Thumbnail.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "Frame.h"
#include "PngWriter.h"

namespace gravlok {
namespace {

// The bytes GLib leaves as they are in a file name's URI, besides letters and digits, so that
// the URI is the one the file manager looks the thumbnail up by.
constexpr std::string_view UriPlain = "-._~!$&'()*+,/:=@";

bool StaysPlain(unsigned char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
           (byte >= '0' && byte <= '9') ||
           UriPlain.find(static_cast<char>(byte)) != std::string_view::npos;
}

}  // namespace

ThumbnailExtent ThumbnailSize(int box) {
    // The map is wider than high, so its width decides.
    const int tilePixels = std::min(TilePixels, box / MapWidth);
    if (tilePixels > 0) {
        return {MapWidth * tilePixels, MapHeight * tilePixels};
    }
    return {box, std::max(1, box * FrameHeight / FrameWidth)};
}

std::string FileUri(const std::string& path) {
    std::error_code error;
    const std::string absolute = std::filesystem::absolute(path, error).lexically_normal().native();
    constexpr char Hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char character : absolute) {
        const auto byte = static_cast<unsigned char>(character);
        if (StaysPlain(byte)) {
            uri += character;
        } else {
            uri += '%';
            uri += Hex[byte >> 4];
            uri += Hex[byte & 0xF];
        }
    }
    return uri;
}

namespace {

// The source pixel under the centre of pixel `at` of `to` scaled from `from`; a centre that
// falls on the edge between two source pixels takes the first (as Qt's scaling does, so that
// thumbnails stay what they were).
int SourceOf(int at, int from, int to) {
    return static_cast<int>(((2 * std::int64_t{at} + 1) * from - 1) / (2 * std::int64_t{to}));
}

}  // namespace

PixelBuffer ScaledNearest(const PixelBuffer& picture, int width, int height) {
    if (width == picture.Width() && height == picture.Height()) {
        return picture;
    }
    PixelBuffer scaled(width, height);
    std::vector<int> columns(static_cast<std::size_t>(std::max(width, 0)));
    for (int x = 0; x < width; ++x) {
        columns[static_cast<std::size_t>(x)] = SourceOf(x, picture.Width(), width);
    }
    for (int y = 0; y < height; ++y) {
        const Rgb* in = picture.Row(SourceOf(y, picture.Height(), height));
        Rgb* out = scaled.Row(y);
        for (int x = 0; x < width; ++x) {
            out[x] = in[columns[static_cast<std::size_t>(x)]];
        }
    }
    return scaled;
}

PixelBuffer MapPictureScaled(const DXImageList& tiles, const MapCells& cells, int width,
                             int height) {
    // Each cell's tile as it shows over black; a list of other pictures gets the whole picture
    // composed and scaled instead.
    std::vector<const PixelBuffer*> pictures;
    for (const DXImageItem& item : tiles.Items) {
        const PixelBuffer& picture = item.PictureOverBlack();
        if (!tiles.Prepared() || picture.Width() != TilePixels || picture.Height() != TilePixels) {
            PixelBuffer full(FrameWidth, FrameHeight);
            ComposeMap(full, tiles, cells);
            return ScaledNearest(full, width, height);
        }
        pictures.push_back(&picture);
    }
    PixelBuffer scaled(width, height);
    std::vector<int> columns(static_cast<std::size_t>(std::max(width, 0)));
    for (int x = 0; x < width; ++x) {
        columns[static_cast<std::size_t>(x)] = SourceOf(x, FrameWidth, width);
    }
    for (int y = 0; y < height; ++y) {
        const int sourceY = SourceOf(y, FrameHeight, height);
        const int row = sourceY / TilePixels;
        Rgb* out = scaled.Row(y);
        for (int x = 0; x < width; ++x) {
            const int sourceX = columns[static_cast<std::size_t>(x)];
            const PixelBuffer* tile = pictures.at(cells.At(row, sourceX / TilePixels));
            out[x] = tile->At(sourceX % TilePixels, sourceY % TilePixels);
        }
    }
    return scaled;
}

std::string ThumbnailPng(const PixelBuffer& picture, const std::string& uri,
                         const struct stat& status) {
    // With alpha, as the desktop asks of thumbnails.
    return EncodePng(picture, true,
                     {{"Thumb::URI", uri},
                      {"Thumb::MTime", std::to_string(status.st_mtime)},
                      {"Thumb::Size", std::to_string(status.st_size)},
                      {"Software", "Gravlok FullScreen Map Viewer"}},
                     PngWriter::Packing::Fastest);
}

}  // namespace gravlok
