#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string_view>

namespace gravlok {

// Whether a replacement is flushed to disk before it takes the name: a user's picture is, so that
// a crash never leaves it empty; a thumbnail, which the file manager reads at once and keeps a
// copy of, is not, since a flush would cost more than the rest of its making.
enum class Durability { Flushed, Unflushed };

// A file written beside `path` and renamed over it once whole, so `path` holds either what it
// held before or all that was written, never a part. A symbolic link at `path` is replaced, not
// followed. What is not committed is removed with the object.
class FileReplacement {
  public:
    // Makes the new file with `permissions` less the umask. Throws IoError.
    FileReplacement(const std::filesystem::path& path, mode_t permissions,
                    Durability durability = Durability::Flushed);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Appends the bytes. Throws IoError.
    void Write(std::string_view bytes);
    // Flushes the file to disk (when Durability::Flushed) and renames it to `path`. Throws
    // IoError; `path` is then as it was.
    void Commit();

  private:
    std::filesystem::path path_;
    Durability durability_;
    std::filesystem::path temporary_;
    int fd_ = -1;
    bool committed_ = false;
};

// Writes `bytes` into a new file beside `path`, flushes it to disk (unless Unflushed) and renames
// it to `path`, so `path` holds either what it held before or all of `bytes`, never a part. A
// symbolic link at `path` is replaced, not followed. The new file gets `permissions` less the
// umask. Throws IoError with the failing call's error number; `path` is then as it was and the
// temporary file is gone.
void ReplaceFile(const std::filesystem::path& path, std::string_view bytes,
                 mode_t permissions = 0666, Durability durability = Durability::Flushed);

}  // namespace gravlok
