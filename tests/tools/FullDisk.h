#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace gravlok {

// A small file system of its own (tmpfs) mounted at `directory` while the object lives; Fill()
// then takes all of its room, so that every write into it fails with ENOSPC as on a full disk
// while names can still be made. Mounting needs root, as the tests run here and in CI; where the
// system refuses it, Refused() says why, for the test to skip with.
class FullDisk {
  public:
    explicit FullDisk(std::filesystem::path directory) : directory_(std::move(directory)) {
        std::filesystem::create_directories(directory_);
        if (::mount("tmpfs", directory_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                    "size=256k,mode=0755") != 0) {
            refused_ = std::string("cannot mount a tmpfs to fill (") + std::strerror(errno) + ")";
        }
    }
    ~FullDisk() {
        if (refused_.empty()) {
            ::umount2(directory_.c_str(), MNT_DETACH);
        }
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    const std::string& Refused() const { return refused_; }
    std::string At(const std::string& name) const { return (directory_ / name).native(); }

    // Writes a file (named so that the tests can leave it out of what they compare) until the
    // file system has no room left; false when it never says so.
    bool Fill() const {
        const int fd = ::open(At(FillerName).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) {
            return false;
        }
        const std::string block(4096, 'x');
        int error = 0;
        while (error == 0) {
            if (::write(fd, block.data(), block.size()) < 0) {
                error = errno;
            }
        }
        ::close(fd);
        return error == ENOSPC;
    }

    static constexpr const char* FillerName = "filler";

  private:
    std::filesystem::path directory_;
    std::string refused_;
};

}  // namespace gravlok
