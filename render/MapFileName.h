#pragma once

#include <string>

namespace gravlok {

// The file-name part of a map path, as the overlay shows it: what follows the last "/", the
// whole path when it has none, "" for "" (no map selected).
std::string MapFileName(const std::string& path);

}  // namespace gravlok
