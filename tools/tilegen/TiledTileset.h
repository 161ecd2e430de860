#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <vector>

#include "SourceTile.h"

namespace gravlok::tilegen {

// What Tiled edits maps with. The tileset has a tile for every byte value, its id being the
// byte, so a map cell's tile id is the byte the map file holds there. The blank map is the one
// an opened map starts from: the grid's size in cells of one tile, one empty tile layer, the
// tileset referenced by its file name.
inline constexpr int TiledTileCount = 256;
inline constexpr int TiledTilesetColumns = 16;
inline const QString TiledTilesetFileName = QStringLiteral("gravlok.tsx");
inline const QString TiledTilesetImageFileName = QStringLiteral("gravlok.png");
inline const QString TiledBlankMapFileName = QStringLiteral("blank-map.tmx");

// The tileset's picture: the tile of byte b at column b % 16, row b / 16, drawn as the viewer
// draws that byte, so a byte that is no tile code looks like the default tile. Throws
// std::invalid_argument unless `tiles` holds one tile per tile index, in index order.
QImage RenderTiledTilesetImage(const std::vector<SourceTile>& tiles);

// The tileset file (TSX) for that picture: each tile with the properties a designer reads in
// Tiled: "byte" ("0x42 'B'"), "tile code", "tile index" and "tile name".
QByteArray TiledTilesetXml();

// The blank map file (TMX).
QByteArray TiledBlankMapXml();

}  // namespace gravlok::tilegen
