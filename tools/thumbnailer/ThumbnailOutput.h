#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

namespace gravlok {

// Writes the thumbnail's bytes to the name a file manager gives it, whole or not at all, for
// its owner only. An empty file there is the file manager's own, which it may read back through
// a descriptor it keeps (as Thunar's service does): it is written in place, and emptied again
// when a write fails. A missing file or an older thumbnail is written beside the name and
// renamed over it, so the name holds the whole thumbnail or what it held before. A link, a
// directory or anything else there that is no regular file, or the map itself, is refused with
// nothing written. Throws IoError with the failing call's error number (EACCES for what is
// refused).
void WriteThumbnailOutput(const std::string& path, std::string_view bytes, const struct stat& map);

}  // namespace gravlok
