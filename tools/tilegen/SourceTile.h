#pragma once

#include <optional>
#include <string>

#include "TileImage.h"

namespace gravlok::tilegen {

// A tile as the artwork source defines it: drawn, or derived from an earlier tile.
struct SourceTile {
    int Index = 0;
    std::string Label;
    TileImage Image;
    // Set when the source declares this tile the same picture as another one.
    std::optional<int> SameAs;
};

}  // namespace gravlok::tilegen
