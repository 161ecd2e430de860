#include "MapDirectory.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
bool IsHidden(std::string_view name) {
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
void AppendSortKey(std::string& keys, std::string_view name) {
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

// The ";"-separated patterns of a mask, split once for all the names of a directory.
class MaskPatterns {
  public:
    explicit MaskPatterns(std::string_view mask) {
        while (true) {
            const std::size_t separator = mask.find(';');
            if (separator != 0 && !mask.empty()) {
                patterns_.emplace_back(mask.substr(0, separator));
            }
            if (separator == std::string_view::npos) {
                return;
            }
            mask.remove_prefix(separator + 1);
        }
    }

    bool Match(const char* name) const {
        return std::any_of(patterns_.begin(), patterns_.end(), [name](const std::string& pattern) {
            return ::fnmatch(pattern.c_str(), name, FNM_CASEFOLD) == 0;
        });
    }

  private:
    std::vector<std::string> patterns_;
};

// Names in the order of their sort keys. Each name is keyed once, as it is added, not at every
// comparison. The keys sit side by side in blocks that never move, each key ending in the name
// itself, and what the sort moves is a small entry whose first eight key bytes, read as one
// number, settle most comparisons without touching the keys; the names are made once, in order,
// from the keys. Nothing grows by copying: in a directory of 100,000 maps, memory touched for the
// first time costs more than the sort.
class NameSorter {
  public:
    void Add(std::string_view name) {
        if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < LongestKey) {
            blocks_.emplace_back().reserve(BlockBytes);
        }
        std::string& keys = blocks_.back();
        const std::size_t offset = keys.size();
        AppendSortKey(keys, name);
        const std::string_view key = std::string_view(keys).substr(offset);
        // Big-endian, the missing bytes of a short key as zeros: the numbers order as the bytes.
        std::uint64_t head = 0;
        for (std::size_t at = 0; at < sizeof head; ++at) {
            const auto byte = at < key.size() ? static_cast<unsigned char>(key[at]) : 0u;
            head = head << 8 | byte;
        }
        entries_.push_back({head, key.data(), static_cast<std::uint32_t>(key.size()),
                            static_cast<std::uint32_t>(name.size())});
    }

    std::vector<std::string> Sorted() {
        std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
            if (a.head != b.head) {
                return a.head < b.head;
            }
            return a.Key() < b.Key();
        });
        std::vector<std::string> names;
        names.reserve(entries_.size());
        for (const Entry& entry : entries_) {
            names.emplace_back(entry.Key().substr(entry.length - entry.nameLength));
        }
        return names;
    }

  private:
    // A key is a name of at most NAME_MAX bytes, its folding (at most half as long again) and a
    // NUL: a block with this much left holds any.
    static constexpr std::size_t LongestKey = std::size_t{4} * (NAME_MAX + 1);
    static constexpr std::size_t BlockBytes = std::size_t{64} * 1024;

    struct Entry {
        std::uint64_t head;
        const char* key;
        std::uint32_t length;
        std::uint32_t nameLength;

        std::string_view Key() const { return {key, length}; }
    };
    std::deque<std::string> blocks_;
    std::deque<Entry> entries_;
};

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
    return MaskPatterns(mask).Match(name.c_str());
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
    const MaskPatterns patterns(mask);
    NameSorter names;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(handle.get());
        if (entry == nullptr) {
            if (errno != 0) {
                throw IoError(errno);
            }
            break;
        }
        if (!IsHidden(entry->d_name) && patterns.Match(entry->d_name) &&
            IsRegularFile(handle.get(), *entry)) {
            names.Add(entry->d_name);
        }
    }
    return names.Sorted();
}

}  // namespace gravlok
