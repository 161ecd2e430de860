#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

#include "SourceTile.h"

namespace gravlok::tilegen {

// A tileset Tiled paints map cells with: each tile stands for one byte of the map file.
struct TiledTilesetFile {
    QString Name;  // as Tiled shows it
    QString FileName;
    QString ImageFileName;
    int Columns = 0;
    std::vector<std::uint8_t> Bytes;  // the byte of each tile, by tile id
    // Whether a byte that is no tile code is drawn marked (hatched, its byte in hex) rather than
    // as the tile the viewer shows for it.
    bool MarksOtherBytes = false;
};

// The 62 tiles a designer paints with, by tile index (the legend's order), each standing for its
// code byte.
const TiledTilesetFile& TiledPalette();
// A tile for each byte that is no tile code, in byte order and marked, so that such a byte of a
// map file opens and saves back exactly and is never taken for rock nor painted by accident.
const TiledTilesetFile& TiledOtherBytes();
// The tileset maps were first kept in as TMX: a tile for every byte value, its id the byte,
// drawn as the viewer draws it. Still installed, so those maps open and save as before.
const TiledTilesetFile& TiledByteTileset();

inline const QString TiledBlankMapFileName = QStringLiteral("blank-map.tmx");
inline const QString TiledNewMapFileName = QStringLiteral("new-map.tmx");

// The tileset's picture, its tiles in rows of its columns. Throws std::invalid_argument unless
// `tiles` holds one tile per tile index, in index order.
QImage RenderTiledTilesetImage(const TiledTilesetFile& tileset,
                               const std::vector<SourceTile>& tiles);

// The tileset file (TSX) for that picture: each tile with the properties a designer reads in
// Tiled: "byte" ("0x42 'B'"), "tile code", "tile index" (the tile the viewer shows) and
// "tile name".
QByteArray TiledTilesetXml(const TiledTilesetFile& tileset);

// The map an opened map starts from (TMX): the grid's size in cells of one tile, the palette and
// the other bytes' tileset referenced by their file names, one empty tile layer.
QByteArray TiledBlankMapXml();

// The start of a new map: the same, every cell plain earth inside a border of steel plates.
QByteArray TiledNewMapXml();

}  // namespace gravlok::tilegen
