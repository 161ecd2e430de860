#pragma once

#include <string>
#include <vector>

namespace gravlok {

// The names in `directory` that match one of the ";"-separated wildcard patterns of `mask`
// (without regard to case) and are regular files once links are followed, leaving out hidden
// files (names starting with "."). Sorted without regard to case; names equal but for case keep
// the order of their bytes. Throws IoError when the directory cannot be read.
std::vector<std::string> ListMapFiles(const std::string& directory, const std::string& mask);

// Whether `name` matches one of the ";"-separated patterns of `mask`, ignoring case.
bool MatchesMask(const std::string& name, const std::string& mask);

// The display order of two names: case-insensitive first, then by bytes.
bool MapNameLess(const std::string& left, const std::string& right);

}  // namespace gravlok
