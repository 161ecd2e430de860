#include "Thumbnail.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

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

namespace {

// The tiles' pictures as they show over black, by tile, when every item is a prepared tile of
// the map's tile size; none otherwise.
std::optional<std::vector<const PixelBuffer*>> TilePictures(const DXImageList& tiles) {
    std::vector<const PixelBuffer*> pictures;
    for (const DXImageItem& item : tiles.Items) {
        const PixelBuffer& picture = item.PictureOverBlack();
        if (!tiles.Prepared() || picture.Width() != TilePixels || picture.Height() != TilePixels) {
            return std::nullopt;
        }
        pictures.push_back(&picture);
    }
    return pictures;
}

// The rows of the map's picture scaled as ScaledNearest scales it, each pixel taken straight
// from its tile.
class ScaledMapRows {
  public:
    ScaledMapRows(std::vector<const PixelBuffer*> pictures, const MapCells& cells, int width,
                  int height)
        : pictures_(std::move(pictures)),
          cells_(cells),
          height_(height),
          columns_(static_cast<std::size_t>(std::max(width, 0))) {
        for (int x = 0; x < width; ++x) {
            columns_[static_cast<std::size_t>(x)] = SourceOf(x, FrameWidth, width);
        }
    }

    // Row y into `out`, as wide as the picture.
    void Row(int y, Rgb* out) const {
        const int sourceY = SourceOf(y, FrameHeight, height_);
        const int row = sourceY / TilePixels;
        for (std::size_t x = 0; x < columns_.size(); ++x) {
            const int sourceX = columns_[x];
            const PixelBuffer* tile = pictures_.at(cells_.At(row, sourceX / TilePixels));
            out[x] = tile->At(sourceX % TilePixels, sourceY % TilePixels);
        }
    }

  private:
    std::vector<const PixelBuffer*> pictures_;
    const MapCells& cells_;
    int height_;
    std::vector<int> columns_;
};

PngWriter::TextKeys ThumbnailKeys(const std::string& uri, const struct stat& status) {
    return {{"Thumb::URI", uri},
            {"Thumb::MTime", std::to_string(status.st_mtime)},
            {"Thumb::Size", std::to_string(status.st_size)},
            {"Software", "Gravlok FullScreen Map Viewer"}};
}

}  // namespace

PixelBuffer MapPictureScaled(const DXImageList& tiles, const MapCells& cells, int width,
                             int height) {
    // A list of other pictures than the tiles gets the whole picture composed and scaled.
    std::optional<std::vector<const PixelBuffer*>> pictures = TilePictures(tiles);
    if (!pictures) {
        PixelBuffer full(FrameWidth, FrameHeight);
        ComposeMap(full, tiles, cells);
        return ScaledNearest(full, width, height);
    }
    const ScaledMapRows rows(std::move(*pictures), cells, width, height);
    PixelBuffer scaled(width, height);
    for (int y = 0; y < height; ++y) {
        rows.Row(y, scaled.Row(y));
    }
    return scaled;
}

std::string ThumbnailPng(const PixelBuffer& picture, const std::string& uri,
                         const struct stat& status) {
    // With alpha, as the desktop asks of thumbnails.
    return EncodePng(picture, true, ThumbnailKeys(uri, status), PngWriter::Packing::Fastest);
}

std::string MapThumbnailPng(const DXImageList& tiles, const MapCells& cells, ThumbnailExtent size,
                            const std::string& uri, const struct stat& status) {
    std::optional<std::vector<const PixelBuffer*>> pictures = TilePictures(tiles);
    if (!pictures) {
        return ThumbnailPng(MapPictureScaled(tiles, cells, size.Width, size.Height), uri, status);
    }
    // One row at a time: the pages of a whole picture would cost a file manager's start of the
    // thumbnailer more than the thumbnail itself.
    const ScaledMapRows rows(std::move(*pictures), cells, size.Width, size.Height);
    std::vector<Rgb> row(static_cast<std::size_t>(size.Width));
    return EncodePng(
        size.Width, size.Height,
        [&](int y) {
            rows.Row(y, row.data());
            return row.data();
        },
        true, ThumbnailKeys(uri, status), PngWriter::Packing::Fastest);
}

}  // namespace gravlok
