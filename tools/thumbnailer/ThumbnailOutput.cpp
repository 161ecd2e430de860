#include "ThumbnailOutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "IoError.h"
#include "WriteAll.h"

namespace gravlok {
namespace {

// Thumbnails are private to their owner.
constexpr mode_t ThumbnailMode = 0600;

// O_NOFOLLOW refuses a link at the name; O_NONBLOCK keeps a FIFO from holding the open up.
int OpenOutput(const std::string& path) {
    const int existing = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (existing >= 0 || errno != ENOENT) {
        return existing;
    }
    // O_EXCL makes a new file and never opens one, or a link, that appeared meanwhile.
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  ThumbnailMode);
}

}  // namespace

void WriteThumbnailOutput(const std::string& path, std::string_view bytes, const struct stat& map) {
    const int fd = OpenOutput(path);
    if (fd < 0) {
        // A link at the name (ELOOP) or a FIFO nobody reads (ENXIO) is refused like any other
        // thing that is not a regular file.
        throw IoError(errno == ELOOP || errno == ENXIO ? EACCES : errno);
    }
    struct stat status {};
    const bool fits = ::fstat(fd, &status) == 0;
    const int statError = errno;
    const auto fail = [fd](int error) {
        ::close(fd);
        throw IoError(error);
    };
    if (!fits) {
        fail(statError);
    }
    if (!S_ISREG(status.st_mode) || (status.st_dev == map.st_dev && status.st_ino == map.st_ino)) {
        fail(EACCES);
    }
    if (::ftruncate(fd, 0) != 0 || ::fchmod(fd, ThumbnailMode) != 0 || !WriteAll(fd, bytes)) {
        const int error = errno;
        ::ftruncate(fd, 0);
        fail(error);
    }
    if (::close(fd) != 0) {
        throw IoError(errno);
    }
}

}  // namespace gravlok
