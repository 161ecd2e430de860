#include "FileByteSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "IoError.h"

namespace gravlok {

namespace {

// 0 for a regular file; otherwise what a map path naming something else reports: a directory
// as itself, anything else as plain access denied.
int NotRegularError(mode_t mode) {
    if (S_ISREG(mode)) {
        return 0;
    }
    return S_ISDIR(mode) ? EISDIR : EACCES;
}

}  // namespace

FileByteSource::FileByteSource(const std::string& path) {
    if (path.empty()) {
        throw IoError(ENOENT);
    }
    // Looked at before it is opened: a socket cannot be opened at all, and opening a device can
    // act on it (a tape rewinds, a watchdog starts).
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        throw IoError(errno);
    }
    if (const int error = NotRegularError(status.st_mode); error != 0) {
        throw IoError(error);
    }
    // Non-blocking so that a FIFO put in the file's place meanwhile opens at once instead of
    // waiting for a writer; what was opened is checked again.
    descriptor_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor_ < 0) {
        throw IoError(errno);
    }
    const int error = ::fstat(descriptor_, &status) != 0 ? errno : NotRegularError(status.st_mode);
    if (error != 0) {
        ::close(descriptor_);
        throw IoError(error);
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
