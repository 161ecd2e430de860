#pragma once

#include <utility>
#include <vector>

#include "SourceTile.h"

namespace gravlok::tilegen {

// Pairs of tiles (lower index first) that came out pixel for pixel the same although the source
// never declared one the same as the other; on a map they could not be told apart.
std::vector<std::pair<int, int>> UndeclaredTwins(const std::vector<SourceTile>& tiles);

}  // namespace gravlok::tilegen
