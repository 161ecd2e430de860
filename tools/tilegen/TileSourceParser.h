#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "SourceTile.h"

namespace gravlok::tilegen {

// A fault in the artwork source, with the 1-based line it was found on.
class TileSourceError : public std::runtime_error {
  public:
    TileSourceError(int line, const std::string& message);

    int Line() const noexcept { return line_; }

  private:
    int line_;
};

// Reads the artwork source: a "[palette]" section of lines `X = (R, G, B) name`, then a
// "[tiles]" section where each tile is a header `NN "ll" description` followed by ten rows of
// ten palette letters, or a derived header `NN "ll" = same as M`, `= M rotated 90|180|270` or
// `= M transposed` naming an earlier tile. Lines starting with '#' are comments.
// Tiles must come in index order from 0. Throws TileSourceError on the first fault.
std::vector<SourceTile> ParseTileSource(std::string_view text);

}  // namespace gravlok::tilegen
