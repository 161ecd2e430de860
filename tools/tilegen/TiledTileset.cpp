/*
 * Produces the files Tiled works with: three tileset descriptions, each tileset's PNG picture
 * rendered from the parsed tiles, its TSX description, and two TMX maps. Each tileset lists bytes
 * by tile id, and every tile is drawn as the tile TileIndexOf gives for its byte. The picture and
 * the TSX place tile id at column id % Columns and row id / Columns, and both size themselves with
 * Rows, so the two stay in step. Maps reference the palette first and the other bytes' tileset
 * second, with global ids running on from one tileset to the next.
 */
#include "TiledTileset.h"

#include <QPainter>
#include <QXmlStreamWriter>
#include <stdexcept>

#include "CellDescription.h"
#include "MapGeometry.h"
#include "PixelFont.h"
#include "TileCodes.h"
#include "TileNames.h"

namespace gravlok::tilegen {

namespace {

// The file format version Tiled 1.8 writes and reads.
const QString TiledFormatVersion = QStringLiteral("1.8");

// What a new map is made of.
constexpr TileIndex SteelPlate = 14;
// Tile indices, not global ids: TiledNewMapXml adds 1 because the palette's firstgid is 1 and its
// tile ids follow the tile index.
constexpr TileIndex PlainEarth = 34;

// Tile id i stands for TileCodes[i], so palette ids follow TileCodes' order.
std::vector<std::uint8_t> PaletteBytes() {
    return {TileCodes.begin(), TileCodes.end()};
}

// Every byte from 0 to 255 that IsTileCode rejects, in ascending order, so this set is the
// palette's complement within the byte range.
std::vector<std::uint8_t> OtherBytes() {
    std::vector<std::uint8_t> bytes;
    for (int byte = 0; byte < 256; ++byte) {
        if (!IsTileCode(static_cast<std::uint8_t>(byte))) {
            bytes.push_back(static_cast<std::uint8_t>(byte));
        }
    }
    return bytes;
}

// Tile id equals the byte value, ids 0 to 255.
std::vector<std::uint8_t> EveryByte() {
    std::vector<std::uint8_t> bytes(256);
    for (std::size_t byte = 0; byte < bytes.size(); ++byte) {
        bytes[byte] = static_cast<std::uint8_t>(byte);
    }
    return bytes;
}

// Ceiling division, so a partial last row still counts: 20 bytes in 8 columns give (20 + 7) / 8 =
// 3 rows.
int Rows(const TiledTilesetFile& tileset) {
    const auto count = static_cast<int>(tileset.Bytes.size());
    return (count + tileset.Columns - 1) / tileset.Columns;
}

// TileImage::At takes (row, column) while setPixel takes (x, y), so column goes first here.
QImage TileQImage(const TileImage& image) {
    QImage tile(TileSide, TileSide, QImage::Format_RGB32);
    for (int row = 0; row < TileSide; ++row) {
        for (int column = 0; column < TileSide; ++column) {
            const Rgb& pixel = image.At(row, column);
            tile.setPixel(column, row, qRgb(pixel.Red, pixel.Green, pixel.Blue));
        }
    }
    return tile;
}

// The tile the viewer shows, hatched in magenta, with the byte in white hex digits on black
// across its middle.
QImage MarkedTile(QImage tile, std::uint8_t byte) {
    // Every third diagonal turns magenta, leaving the tile's own pixels between the stripes.
    for (int row = 0; row < TileSide; ++row) {
        for (int column = 0; column < TileSide; ++column) {
            if ((row + column) % 3 == 0) {
                tile.setPixel(column, row, qRgb(255, 0, 255));
            }
        }
    }
    // Black backing for two glyphs at scale 1, starting one pixel left of and above the text drawn
    // at (2, 3).
    QPainter(&tile).fillRect(1, 2, 2 * GlyphAdvance + 1, GlyphHeight + 2, Qt::black);
    // Lower-case hex padded to two digits: byte 10 gives "a", which is padded to "0a".
    DrawPixelText(tile, QPoint(2, 3),
                  QString::number(byte, 16).rightJustified(2, u'0').toStdString(), 1, Qt::white);
    return tile;
}

// Tiled's own layout: one space of indent a level.
void StartDocument(QXmlStreamWriter& xml) {
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
}

void WriteSizeAttributes(QXmlStreamWriter& xml, const QString& prefix, int width, int height) {
    xml.writeAttribute(prefix + QStringLiteral("width"), QString::number(width));
    xml.writeAttribute(prefix + QStringLiteral("height"), QString::number(height));
}

void WriteProperty(QXmlStreamWriter& xml, const QString& name, const QString& type,
                   const QString& value) {
    xml.writeStartElement(QStringLiteral("property"));
    xml.writeAttribute(QStringLiteral("name"), name);
    // An empty type leaves the attribute out, and Tiled then reads the property as a string.
    if (!type.isEmpty()) {
        xml.writeAttribute(QStringLiteral("type"), type);
    }
    xml.writeAttribute(QStringLiteral("value"), value);
    xml.writeEndElement();
}

void WriteTile(QXmlStreamWriter& xml, std::size_t id, std::uint8_t byte) {
    // Looked up once and used both for the "tile index" property and to find the tile's name.
    const TileIndex tile = TileIndexOf(byte);
    xml.writeStartElement(QStringLiteral("tile"));
    xml.writeAttribute(QStringLiteral("id"), QString::number(id));
    xml.writeStartElement(QStringLiteral("properties"));
    WriteProperty(xml, QStringLiteral("byte"), {}, QString::fromStdString(ByteText(byte)));
    WriteProperty(xml, QStringLiteral("tile code"), QStringLiteral("bool"),
                  IsTileCode(byte) ? QStringLiteral("true") : QStringLiteral("false"));
    WriteProperty(xml, QStringLiteral("tile index"), QStringLiteral("int"), QString::number(tile));
    // The name is passed with its explicit length, so it need not be zero-terminated.
    WriteProperty(
        xml, QStringLiteral("tile name"), {},
        QString::fromUtf8(TileNames[tile].data(), static_cast<qsizetype>(TileNames[tile].size())));
    xml.writeEndElement();
    xml.writeEndElement();
}

// A map of the grid's size using the palette (global ids from 1) and the other bytes' tileset
// after it; `gid` gives each cell's global id, 0 being Tiled's empty cell.
template <typename GlobalId>
QByteArray MapXml(GlobalId gid) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    StartDocument(xml);
    xml.writeStartElement(QStringLiteral("map"));
    xml.writeAttribute(QStringLiteral("version"), TiledFormatVersion);
    xml.writeAttribute(QStringLiteral("orientation"), QStringLiteral("orthogonal"));
    xml.writeAttribute(QStringLiteral("renderorder"), QStringLiteral("right-down"));
    WriteSizeAttributes(xml, {}, MapWidth, MapHeight);
    WriteSizeAttributes(xml, QStringLiteral("tile"), TileSide, TileSide);
    xml.writeAttribute(QStringLiteral("infinite"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("nextlayerid"), QStringLiteral("2"));
    xml.writeAttribute(QStringLiteral("nextobjectid"), QStringLiteral("1"));
    // Global ids start at 1 because 0 is Tiled's empty cell. Each firstgid is the previous one
    // plus that tileset's tile count, so the other bytes' ids follow right after the palette's.
    std::size_t firstGid = 1;
    for (const TiledTilesetFile* tileset : {&TiledPalette(), &TiledOtherBytes()}) {
        xml.writeStartElement(QStringLiteral("tileset"));
        xml.writeAttribute(QStringLiteral("firstgid"), QString::number(firstGid));
        xml.writeAttribute(QStringLiteral("source"), tileset->FileName);
        xml.writeEndElement();
        firstGid += tileset->Bytes.size();
    }
    xml.writeStartElement(QStringLiteral("layer"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("1"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Cells"));
    WriteSizeAttributes(xml, {}, MapWidth, MapHeight);
    xml.writeStartElement(QStringLiteral("data"));
    xml.writeAttribute(QStringLiteral("encoding"), QStringLiteral("csv"));
    // Rows are joined with ",\n", so the whole data is one comma-separated list of MapWidth *
    // MapHeight ids split across lines.
    QStringList rows;
    for (int row = 0; row < MapHeight; ++row) {
        QStringList cells;
        for (int column = 0; column < MapWidth; ++column) {
            cells.append(QString::number(gid(row, column)));
        }
        rows.append(cells.join(u','));
    }
    // The leading and trailing newlines put the grid on lines of its own inside the data element.
    xml.writeCharacters(u'\n' + rows.join(QStringLiteral(",\n")) + u'\n');
    // Closes data, then layer, then map; the order must mirror the openings.
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

}  // namespace

const TiledTilesetFile& TiledPalette() {
    // Function-local static: built on the first call, with initialization that C++ makes
    // thread-safe, and the same object returned by reference after that.
    static const TiledTilesetFile tileset{QStringLiteral("Gravlok tiles"),
                                          QStringLiteral("gravlok-tiles.tsx"),
                                          QStringLiteral("gravlok-tiles.png"),
                                          8,
                                          PaletteBytes(),
                                          false};
    return tileset;
}

const TiledTilesetFile& TiledOtherBytes() {
    // The only one of the three tilesets that marks its tiles; TiledByteTileset draws the same
    // non-code bytes unmarked.
    static const TiledTilesetFile tileset{QStringLiteral("Gravlok bytes that are no tile code"),
                                          QStringLiteral("gravlok-other-bytes.tsx"),
                                          QStringLiteral("gravlok-other-bytes.png"),
                                          16,
                                          OtherBytes(),
                                          true};
    return tileset;
}

const TiledTilesetFile& TiledByteTileset() {
    static const TiledTilesetFile tileset{QStringLiteral("Gravlok bytes"),
                                          QStringLiteral("gravlok.tsx"),
                                          QStringLiteral("gravlok.png"),
                                          16,
                                          EveryByte(),
                                          false};
    return tileset;
}

QImage RenderTiledTilesetImage(const TiledTilesetFile& tileset,
                               const std::vector<SourceTile>& tiles) {
    // Each byte is looked up through TileIndexOf into `tiles`, so every index must be present and
    // at its own position. These checks turn a bad vector into an exception instead of a wrong or
    // out-of-range picture.
    if (tiles.size() != TileCodes.size()) {
        throw std::invalid_argument("the tileset needs all " + std::to_string(TileCodes.size()) +
                                    " tiles, not " + std::to_string(tiles.size()));
    }
    for (std::size_t index = 0; index < tiles.size(); ++index) {
        if (tiles[index].Index != static_cast<int>(index)) {
            throw std::invalid_argument("the tiles are not in index order");
        }
    }
    // Cells past the last tile in a partial final row keep the black fill.
    QImage image(tileset.Columns * TileSide, Rows(tileset) * TileSide, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    for (std::size_t id = 0; id < tileset.Bytes.size(); ++id) {
        const std::uint8_t byte = tileset.Bytes[id];
        const QImage tile = TileQImage(tiles[TileIndexOf(byte)].Image);
        // Tile id 10 in 8 columns lands in column 2 of row 1, at pixel (2 * TileSide, TileSide).
        const auto at = static_cast<int>(id);
        painter.drawImage(
            (at % tileset.Columns) * TileSide, (at / tileset.Columns) * TileSide,
            tileset.MarksOtherBytes && !IsTileCode(byte) ? MarkedTile(tile, byte) : tile);
    }
    return image;
}

// The columns and image size written here must match RenderTiledTilesetImage's layout; both derive
// the height from Rows(tileset).
QByteArray TiledTilesetXml(const TiledTilesetFile& tileset) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    StartDocument(xml);
    xml.writeStartElement(QStringLiteral("tileset"));
    xml.writeAttribute(QStringLiteral("version"), TiledFormatVersion);
    xml.writeAttribute(QStringLiteral("name"), tileset.Name);
    WriteSizeAttributes(xml, QStringLiteral("tile"), TileSide, TileSide);
    xml.writeAttribute(QStringLiteral("tilecount"), QString::number(tileset.Bytes.size()));
    xml.writeAttribute(QStringLiteral("columns"), QString::number(tileset.Columns));
    xml.writeStartElement(QStringLiteral("image"));
    xml.writeAttribute(QStringLiteral("source"), tileset.ImageFileName);
    WriteSizeAttributes(xml, {}, tileset.Columns * TileSide, Rows(tileset) * TileSide);
    xml.writeEndElement();
    for (std::size_t id = 0; id < tileset.Bytes.size(); ++id) {
        WriteTile(xml, id, tileset.Bytes[id]);
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

QByteArray TiledBlankMapXml() {
    // Every cell gets 0, Tiled's empty cell.
    return MapXml([](int, int) { return 0; });
}

QByteArray TiledNewMapXml() {
    // Row 0, the last row, column 0 and the last column get steel plate; every other cell gets
    // plain earth.
    return MapXml([](int row, int column) {
        const bool border =
            row == 0 || column == 0 || row == MapHeight - 1 || column == MapWidth - 1;
        return (border ? SteelPlate : PlainEarth) + 1;
    });
}

}  // namespace gravlok::tilegen
