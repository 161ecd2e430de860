#include "FileByteSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "IoError.h"

namespace gravlok {

FileByteSource::FileByteSource(const std::string& path) {
    if (path.empty()) {
        throw IoError(ENOENT);
    }
    // Non-blocking so that opening a FIFO returns at once instead of waiting for a writer.
    descriptor_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor_ < 0) {
        throw IoError(errno);
    }
    struct stat status {};
    if (::fstat(descriptor_, &status) != 0) {
        const int error = errno;
        ::close(descriptor_);
        throw IoError(error);
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(descriptor_);
        throw IoError(S_ISDIR(status.st_mode) ? EISDIR : EACCES);
    }
}

FileByteSource::~FileByteSource() {
    ::close(descriptor_);
}

std::size_t FileByteSource::Read(std::span<std::uint8_t> buffer) {
    for (;;) {
        const ssize_t count = ::read(descriptor_, buffer.data(), buffer.size());
        if (count >= 0) {
            return static_cast<std::size_t>(count);
        }
        if (errno != EINTR) {
            throw IoError(errno);
        }
    }
}

void FileByteSource::SkipHole() {
    const off_t position = ::lseek(descriptor_, 0, SEEK_CUR);
    // A file system that cannot tell holes from data fails otherwise or finds data at once; the
    // bytes are then read as they come.
    if (position >= 0 && ::lseek(descriptor_, position, SEEK_DATA) < 0 && errno == ENXIO) {
        // Nothing but a hole lies ahead: the data has ended.
        ::lseek(descriptor_, 0, SEEK_END);
    }
}

}  // namespace gravlok
