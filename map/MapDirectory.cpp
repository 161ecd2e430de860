#include "MapDirectory.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string_view>

#include "CaseFolding.h"
#include "IoError.h"
#include "MapList.h"

namespace gravlok {

namespace {

struct DirectoryCloser {
    void operator()(DIR* directory) const { ::closedir(directory); }
};
using DirectoryHandle = std::unique_ptr<DIR, DirectoryCloser>;

// Hidden files are those whose name starts with ".", as file managers have it.
bool IsHidden(const std::string& name) {
    return !name.empty() && name.front() == '.';
}

std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a directory";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    return "a special file";
}

// Only regular files are maps; the entry's type saves a stat call where the file system
// reports it, and links and unknown types are looked up with the link followed.
bool IsRegularFile(DIR* directory, const dirent& entry) {
    if (entry.d_type == DT_REG) {
        return true;
    }
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) {
        return false;
    }
    struct stat status {};
    return ::fstatat(::dirfd(directory), entry.d_name, &status, 0) == 0 && S_ISREG(status.st_mode);
}

// By the names' case folding, then by their bytes. Each name is folded once, not at every
// comparison: it is sorted as its folding, a NUL (which no name holds, and which sorts before
// every other byte) and itself, so that one plain comparison of bytes gives both orders.
void SortWithoutRegardToCase(std::vector<std::string>& names) {
    for (std::string& name : names) {
        name = FoldCase(name) + '\0' + name;
    }
    std::sort(names.begin(), names.end());
    for (std::string& name : names) {
        name.erase(0, name.find('\0') + 1);
    }
}

}  // namespace

bool MatchesMask(const std::string& name, const std::string& mask) {
    std::string_view rest = mask;
    while (true) {
        const std::size_t separator = rest.find(';');
        const std::string pattern(rest.substr(0, separator));
        if (!pattern.empty() && ::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0) {
            return true;
        }
        if (separator == std::string_view::npos) {
            return false;
        }
        rest.remove_prefix(separator + 1);
    }
}

std::string WhyNotListed(const std::string& directory, const std::string& name,
                         const std::string& mask) {
    struct stat status {};
    if (::stat(JoinPath(directory, name).c_str(), &status) != 0) {
        throw IoError(errno);
    }
    if (IsHidden(name)) {
        return "is a hidden file";
    }
    if (!MatchesMask(name, mask)) {
        return "is not a map file: its name does not match " + mask;
    }
    if (!S_ISREG(status.st_mode)) {
        return "is " + KindOf(status.st_mode) + ", not a map file";
    }
    return {};
}

std::vector<std::string> ListMapFiles(const std::string& directory, const std::string& mask) {
    DirectoryHandle handle(::opendir(directory.c_str()));
    if (!handle) {
        throw IoError(errno);
    }
    std::vector<std::string> names;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(handle.get());
        if (entry == nullptr) {
            if (errno != 0) {
                throw IoError(errno);
            }
            break;
        }
        const std::string name = entry->d_name;
        if (!IsHidden(name) && MatchesMask(name, mask) && IsRegularFile(handle.get(), *entry)) {
            names.push_back(name);
        }
    }
    SortWithoutRegardToCase(names);
    return names;
}

}  // namespace gravlok
