#pragma once

#include <string>
#include <vector>

namespace gravlok {

// The names in `directory` that match one of the ";"-separated wildcard patterns of `mask`
// (without regard to case) and are regular files once links are followed, leaving out hidden
// files (names starting with "."). Sorted without regard to case, by their Unicode simple case
// folding (FoldCase); names equal but for case keep the order of their bytes. Throws IoError
// when the directory cannot be read.
std::vector<std::string> ListMapFiles(const std::string& directory, const std::string& mask);

// Why ListMapFiles(directory, mask) would leave out `name`: "" when it lists it, otherwise
// what the name is, as in "is a hidden file". Throws IoError when the name cannot be looked up
// (it is not there, say).
std::string WhyNotListed(const std::string& directory, const std::string& name,
                         const std::string& mask);

// Whether ListMapFiles sorts `name` before `other`.
bool ListedBefore(const std::string& name, const std::string& other);

// Whether ListMapFiles(directory, mask) lists `name` as the disk is now; false also when it cannot
// be looked up.
bool IsListed(const std::string& directory, const std::string& name, const std::string& mask);

// Whether `name` matches one of the ";"-separated patterns of `mask`, ignoring case.
bool MatchesMask(const std::string& name, const std::string& mask);

}  // namespace gravlok
