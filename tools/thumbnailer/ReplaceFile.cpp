#include "ReplaceFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>
#include <utility>

#include "IoError.h"
#include "WriteAll.h"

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
    std::string name = ".gravlok-";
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

}  // namespace

FileReplacement::FileReplacement(const std::filesystem::path& path, mode_t permissions,
                                 Durability durability)
    : path_(path), durability_(durability) {
    fd_ = CreateTemporary(path, permissions, temporary_);
    if (fd_ < 0) {
        throw IoError(errno);
    }
}

FileReplacement::~FileReplacement() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    if (!committed_) {
        ::unlink(temporary_.c_str());
    }
}

void FileReplacement::Write(std::string_view bytes) {
    if (!WriteAll(fd_, bytes)) {
        throw IoError(errno);
    }
}

void FileReplacement::Commit() {
    if (durability_ == Durability::Flushed && ::fsync(fd_) != 0) {
        throw IoError(errno);
    }
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) {
        throw IoError(errno);
    }
    // rename() replaces the entry at `path`, a link included, and never writes through it.
    if (::rename(temporary_.c_str(), path_.c_str()) != 0) {
        throw IoError(errno);
    }
    committed_ = true;
}

void ReplaceFile(const std::filesystem::path& path, std::string_view bytes, mode_t permissions,
                 Durability durability) {
    FileReplacement replacement(path, permissions, durability);
    replacement.Write(bytes);
    replacement.Commit();
}

}  // namespace gravlok
