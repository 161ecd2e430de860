#include "ThumbnailOutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "IoError.h"
#include "ReplaceFile.h"
#include "WriteAll.h"

namespace gravlok {
namespace {

// Thumbnails are private to their owner.
constexpr mode_t ThumbnailMode = 0600;

bool SameFile(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Writes the empty file at `path` in place; false, with nothing written, when the file there is
// no longer the one `expected` describes. Throws IoError; the file is then empty again.
bool WriteEmptyFileInPlace(const std::string& path, std::string_view bytes,
                           const struct stat& expected) {
    // O_NOFOLLOW refuses a link put there meanwhile; O_NONBLOCK keeps a FIFO from holding the
    // open up.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        throw IoError(errno == ELOOP || errno == ENXIO ? EACCES : errno);
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !SameFile(status, expected) || status.st_size != 0) {
        ::close(fd);
        return false;
    }
    if (::fchmod(fd, ThumbnailMode) != 0 || !WriteAll(fd, bytes)) {
        const int error = errno;
        ::ftruncate(fd, 0);
        ::close(fd);
        throw IoError(error);
    }
    if (::close(fd) != 0) {
        throw IoError(errno);
    }
    return true;
}

}  // namespace

void WriteThumbnailOutput(const std::string& path, std::string_view bytes, const struct stat& map) {
    struct stat existing {};
    if (::lstat(path.c_str(), &existing) != 0) {
        if (errno != ENOENT) {
            throw IoError(errno);
        }
    } else if (!S_ISREG(existing.st_mode) || SameFile(existing, map)) {
        // A link, a directory, a FIFO or a device is refused, as the map itself is, without
        // opening it.
        throw IoError(EACCES);
    } else if (existing.st_size == 0 && WriteEmptyFileInPlace(path, bytes, existing)) {
        return;
    }
    ReplaceFile(path, bytes, ThumbnailMode, Durability::Unflushed);
}

}  // namespace gravlok
