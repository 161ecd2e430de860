#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string_view>

namespace gravlok {

// Writes `bytes` into a new file beside `path`, flushes it to disk and renames it to `path`, so
// `path` holds either what it held before or all of `bytes`, never a part. A symbolic link at
// `path` is replaced, not followed. The new file gets `permissions` less the umask.
// Throws IoError with the failing call's error number; `path` is then as it was and the
// temporary file is gone.
void ReplaceFile(const std::filesystem::path& path, std::string_view bytes,
                 mode_t permissions = 0666);

}  // namespace gravlok
