#include "MapDirectory.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string_view>

#include "IoError.h"

namespace gravlok {

namespace {

struct DirectoryCloser {
    void operator()(DIR* directory) const { ::closedir(directory); }
};
using DirectoryHandle = std::unique_ptr<DIR, DirectoryCloser>;

char FoldCase(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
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

bool MapNameLess(const std::string& left, const std::string& right) {
    const std::size_t common = std::min(left.size(), right.size());
    for (std::size_t i = 0; i < common; ++i) {
        const char a = FoldCase(left[i]);
        const char b = FoldCase(right[i]);
        if (a != b) {
            return static_cast<unsigned char>(a) < static_cast<unsigned char>(b);
        }
    }
    if (left.size() != right.size()) {
        return left.size() < right.size();
    }
    return left < right;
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
        if (entry->d_name[0] == '.') {
            continue;
        }
        const std::string name = entry->d_name;
        if (MatchesMask(name, mask) && IsRegularFile(handle.get(), *entry)) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end(), MapNameLess);
    return names;
}

}  // namespace gravlok
