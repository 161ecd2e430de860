/*
 * Finds pairs of tiles whose images are equal although no chain of "same as" declarations links
 * them. Each unordered pair is compared once, so n tiles cost n(n-1)/2 image comparisons.
 */
#include "TileTwins.h"

namespace gravlok::tilegen {

namespace {

// The drawn tile a chain of "same as" declarations leads back to.
int Original(const std::vector<SourceTile>& tiles, int index) {
    while (tiles[static_cast<std::size_t>(index)].SameAs) {
        index = *tiles[static_cast<std::size_t>(index)].SameAs;
    }
    return index;
}

}  // namespace

std::vector<std::pair<int, int>> UndeclaredTwins(const std::vector<SourceTile>& tiles) {
    std::vector<std::pair<int, int>> twins;
    const int count = static_cast<int>(tiles.size());
    for (int first = 0; first < count; ++first) {
        for (int second = first + 1; second < count; ++second) {
            const bool same = tiles[static_cast<std::size_t>(first)].Image ==
                              tiles[static_cast<std::size_t>(second)].Image;
            // Declared copies resolve to the same original: with tile 5 same as 3 and tile 3 same
            // as 1, both give 1 and are not reported. A rotated copy that equals another tile is
            // reported.
            if (same && Original(tiles, first) != Original(tiles, second)) {
                twins.emplace_back(first, second);
            }
        }
    }
    return twins;
}

}  // namespace gravlok::tilegen
