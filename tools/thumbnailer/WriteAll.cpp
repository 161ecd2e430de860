/*
 * Loops over write until every byte is out, carrying on after short writes and interrupted calls.
 */
#include "WriteAll.h"

#include <unistd.h>

#include <cerrno>

namespace gravlok {

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno != EINTR) {
            return false;
        }
        // A failed write interrupted by a signal (-1 with EINTR) removes nothing, so the same
        // bytes are tried again.
        bytes.remove_prefix(written < 0 ? 0 : static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace gravlok
