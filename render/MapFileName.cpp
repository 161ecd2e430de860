/*
 * Only "/" separates: "dir/a.map" gives "a.map", and "dir/" gives "".
 */
#include "MapFileName.h"

namespace gravlok {

std::string MapFileName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace gravlok
