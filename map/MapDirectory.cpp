#include "MapDirectory.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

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

// Appends the name's sort key: its case folding, a NUL (which no name holds, and which sorts
// before every other byte) and itself, so that one plain comparison of bytes orders by the
// folding, then by the bytes. An ASCII name, the usual one, is folded in place, with no string of
// its own.
void AppendSortKey(std::string& keys, const std::string& name) {
    if (std::all_of(name.begin(), name.end(), [](unsigned char c) { return c < 0x80; })) {
        for (const char c : name) {
            keys += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        }
    } else {
        keys += FoldCase(name);
    }
    keys += '\0';
    keys += name;
}

bool IsListable(const std::string& name, const std::string& mask) {
    return !IsHidden(name) && MatchesMask(name, mask);
}

// In the order of their sort keys. Each name is keyed once, not at every comparison. The keys
// sit side by side in one buffer, and what the sort moves is a small entry whose first eight key
// bytes, read as one number, settle most comparisons without touching the keys.
void SortWithoutRegardToCase(std::vector<std::string>& names) {
    struct Entry {
        std::uint64_t head;
        std::size_t offset;
        std::size_t length;
        std::size_t index;
    };
    std::size_t keyBytes = 0;
    for (const std::string& name : names) {
        keyBytes += 2 * name.size() + 1;  // folding seldom changes the length
    }
    std::string keys;
    keys.reserve(keyBytes);
    std::vector<Entry> entries;
    entries.reserve(names.size());
    for (std::size_t index = 0; index < names.size(); ++index) {
        const std::size_t offset = keys.size();
        AppendSortKey(keys, names[index]);
        entries.push_back({0, offset, keys.size() - offset, index});
    }
    for (Entry& entry : entries) {
        // Big-endian, the missing bytes of a short key as zeros: the numbers order as the bytes.
        for (std::size_t at = 0; at < sizeof entry.head; ++at) {
            const auto byte =
                at < entry.length ? static_cast<unsigned char>(keys[entry.offset + at]) : 0u;
            entry.head = entry.head << 8 | byte;
        }
    }
    const std::string_view all = keys;
    std::sort(entries.begin(), entries.end(), [all](const Entry& a, const Entry& b) {
        if (a.head != b.head) {
            return a.head < b.head;
        }
        return all.substr(a.offset, a.length) < all.substr(b.offset, b.length);
    });
    std::vector<std::string> sorted;
    sorted.reserve(names.size());
    for (const Entry& entry : entries) {
        sorted.push_back(std::move(names[entry.index]));
    }
    names = std::move(sorted);
}

}  // namespace

bool ListedBefore(const std::string& name, const std::string& other) {
    std::string key;
    std::string otherKey;
    AppendSortKey(key, name);
    AppendSortKey(otherKey, other);
    return key < otherKey;
}

bool IsListed(const std::string& directory, const std::string& name, const std::string& mask) {
    struct stat status {};
    return IsListable(name, mask) && ::stat(JoinPath(directory, name).c_str(), &status) == 0 &&
           S_ISREG(status.st_mode);
}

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
        if (IsListable(name, mask) && IsRegularFile(handle.get(), *entry)) {
            names.push_back(name);
        }
    }
    SortWithoutRegardToCase(names);
    return names;
}

}  // namespace gravlok
