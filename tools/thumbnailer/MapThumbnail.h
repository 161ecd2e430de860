#pragma once

#include <sys/stat.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace gravlok {

// A map that gets no thumbnail, with the line that says why (after the map's name).
class NoThumbnail : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A map is about 3 KB; a file many times that is no map a designer made, and a file manager
// must not wait while it is read.
inline constexpr off_t LargestThumbnailedMap = 1 << 20;

// The thumbnail of the map file at `path` that fits `box` x `box`, as PNG bytes (ThumbnailPng),
// and in `status` the map's as the thumbnail carries it. The map is looked at before it is
// read: a thumbnailer is handed whatever the file manager shows, and must neither block on a
// FIFO nor picture an empty file or one far larger than a map. Throws NoThumbnail for such a
// file, for one that cannot be read, or when the picture cannot be made.
std::string MapThumbnail(int box, const std::string& path, struct stat& status);

// Takes the thumbnail's bytes to `output`. Throws IoError.
using ThumbnailWrite =
    std::function<void(const std::string& output, std::string_view png, const struct stat& map)>;

// Makes the map's thumbnail and writes it with `write`: 0 then; 1, with the line that says why
// printed by `printError` (the map's name first), when the map gets none or it cannot be
// written.
int WriteMapThumbnail(int box, const std::string& map, const std::string& output,
                      const ThumbnailWrite& write,
                      const std::function<void(const std::string& line)>& printError);

}  // namespace gravlok
