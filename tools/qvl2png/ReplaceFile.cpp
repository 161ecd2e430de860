#include "ReplaceFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

#include "IoError.h"

namespace gravlok {

namespace {

constexpr int NameAttempts = 100;

// A short hidden name beside the final one: "*.png" never matches a half-written file, and a
// final name near the length limit still leaves room.
std::filesystem::path TemporaryPath(const std::filesystem::path& path) {
    static constexpr std::string_view Letters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::uniform_int_distribution<std::size_t> letter(0, Letters.size() - 1);
    std::string name = ".qvl2png-";
    for (int i = 0; i < 6; ++i) {
        name += Letters[letter(random)];
    }
    return path.parent_path() / name;
}

// O_EXCL makes a new file and never opens one, or a link, that is already there.
int CreateTemporary(const std::filesystem::path& path, mode_t permissions,
                    std::filesystem::path& temporary) {
    for (int attempt = 1;; ++attempt) {
        temporary = TemporaryPath(path);
        const int fd =
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, permissions);
        if (fd >= 0 || errno != EEXIST || attempt == NameAttempts) {
            return fd;
        }
    }
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno != EINTR) {
            return false;
        }
        bytes.remove_prefix(written < 0 ? 0 : static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

void ReplaceFile(const std::filesystem::path& path, std::string_view bytes, mode_t permissions) {
    std::filesystem::path temporary;
    const int fd = CreateTemporary(path, permissions, temporary);
    if (fd < 0) {
        throw IoError(errno);
    }
    const auto fail = [&temporary](int error) {
        ::unlink(temporary.c_str());
        throw IoError(error);
    };
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        fail(error);
    }
    if (::close(fd) != 0) {
        fail(errno);
    }
    // rename() replaces the entry at `path`, a link included, and never writes through it.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        fail(errno);
    }
}

}  // namespace gravlok
