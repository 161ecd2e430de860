#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

namespace gravlok {

// Writes the thumbnail's bytes into the file a file manager names for it, which it may have
// made already (empty) and reads back once the thumbnailer ends: an existing regular file is
// opened without following a link, emptied and written in place; a missing one is made, for its
// owner only. A link, a directory or anything else at `path`, or the map itself, is refused with
// nothing written. Throws IoError with the failing call's error number (EACCES for what is
// refused); a write that fails after the file was emptied leaves it empty.
void WriteThumbnailOutput(const std::string& path, std::string_view bytes, const struct stat& map);

}  // namespace gravlok
