#pragma once

#include <QImage>
#include <QPoint>
#include <vector>

#include "SourceTile.h"

namespace gravlok::tilegen {

// Each tile pixel on the sheet is a square of this many pixels a side.
inline constexpr int ContactSheetScale = 8;
inline constexpr int ContactSheetColumns = 8;

// All tiles in a grid, in the order given, each enlarged and framed, its index and label below.
// Throws std::invalid_argument for a label the caption font cannot show.
QImage RenderContactSheet(const std::vector<SourceTile>& tiles);

// The top-left pixel of the enlarged tile at grid position `position` (0 = top left).
QPoint ContactSheetTileOrigin(int position);

}  // namespace gravlok::tilegen
