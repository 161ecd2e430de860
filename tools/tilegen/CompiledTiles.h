#pragma once

#include <string>
#include <vector>

#include "SourceTile.h"

namespace gravlok::tilegen {

// The C++ source that compiles the tiles' bitmaps into a program: the definition of the
// CompiledTileBitmaps that TileBitmaps.h declares, each tile's bitmap as EncodeTileBitmap makes
// it, in index order.
std::string CompiledTilesSource(const std::vector<SourceTile>& tiles);

}  // namespace gravlok::tilegen
