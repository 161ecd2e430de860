#pragma once

#include <QImage>
#include <QString>
#include <array>
#include <vector>

#include "SourceTile.h"

namespace gravlok::tilegen {

// The sizes of the program's icon in the desktop's icon theme, in pixels a side.
inline constexpr std::array AppIconSizes{16, 24, 32, 48, 64, 128, 256};

// The program's icon at `size` pixels a side: a block of tiles enlarged by a whole number, so
// each tile pixel stays a crisp square, centred on a transparent ground: three by three tiles
// where there is room, fewer where they would leave much of a small icon empty. Throws
// std::invalid_argument for a size smaller than one tile. Where the icon of that size lies in an
// icon theme's directory.
QString AppIconPath(int size);

QImage RenderAppIcon(const std::vector<SourceTile>& tiles, int size);

}  // namespace gravlok::tilegen
