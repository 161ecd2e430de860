#include "TiledTileset.h"

#include <QPainter>
#include <QXmlStreamWriter>
#include <stdexcept>

#include "CellDescription.h"
#include "MapGeometry.h"
#include "TileCodes.h"
#include "TileNames.h"

namespace gravlok::tilegen {

namespace {

constexpr int TilesetRows = TiledTileCount / TiledTilesetColumns;
// The file format version Tiled 1.8 writes and reads.
const QString TiledFormatVersion = QStringLiteral("1.8");
const QString TilesetName = QStringLiteral("Gravlok tiles");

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
    if (!type.isEmpty()) {
        xml.writeAttribute(QStringLiteral("type"), type);
    }
    xml.writeAttribute(QStringLiteral("value"), value);
    xml.writeEndElement();
}

void WriteTile(QXmlStreamWriter& xml, std::uint8_t byte) {
    const TileIndex tile = TileIndexOf(byte);
    xml.writeStartElement(QStringLiteral("tile"));
    xml.writeAttribute(QStringLiteral("id"), QString::number(byte));
    xml.writeStartElement(QStringLiteral("properties"));
    WriteProperty(xml, QStringLiteral("byte"), {}, QString::fromStdString(ByteText(byte)));
    WriteProperty(xml, QStringLiteral("tile code"), QStringLiteral("bool"),
                  IsTileCode(byte) ? QStringLiteral("true") : QStringLiteral("false"));
    WriteProperty(xml, QStringLiteral("tile index"), QStringLiteral("int"), QString::number(tile));
    WriteProperty(
        xml, QStringLiteral("tile name"), {},
        QString::fromUtf8(TileNames[tile].data(), static_cast<qsizetype>(TileNames[tile].size())));
    xml.writeEndElement();
    xml.writeEndElement();
}

}  // namespace

QImage RenderTiledTilesetImage(const std::vector<SourceTile>& tiles) {
    if (tiles.size() != TileCodes.size()) {
        throw std::invalid_argument("the tileset needs all " + std::to_string(TileCodes.size()) +
                                    " tiles, not " + std::to_string(tiles.size()));
    }
    for (std::size_t index = 0; index < tiles.size(); ++index) {
        if (tiles[index].Index != static_cast<int>(index)) {
            throw std::invalid_argument("the tiles are not in index order");
        }
    }
    QImage image(TiledTilesetColumns * TileSide, TilesetRows * TileSide, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int byte = 0; byte < TiledTileCount; ++byte) {
        const TileImage& tile = tiles[TileIndexOf(static_cast<std::uint8_t>(byte))].Image;
        painter.drawImage((byte % TiledTilesetColumns) * TileSide,
                          (byte / TiledTilesetColumns) * TileSide, TileQImage(tile));
    }
    return image;
}

QByteArray TiledTilesetXml() {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    StartDocument(xml);
    xml.writeStartElement(QStringLiteral("tileset"));
    xml.writeAttribute(QStringLiteral("version"), TiledFormatVersion);
    xml.writeAttribute(QStringLiteral("name"), TilesetName);
    WriteSizeAttributes(xml, QStringLiteral("tile"), TileSide, TileSide);
    xml.writeAttribute(QStringLiteral("tilecount"), QString::number(TiledTileCount));
    xml.writeAttribute(QStringLiteral("columns"), QString::number(TiledTilesetColumns));
    xml.writeStartElement(QStringLiteral("image"));
    xml.writeAttribute(QStringLiteral("source"), TiledTilesetImageFileName);
    WriteSizeAttributes(xml, {}, TiledTilesetColumns * TileSide, TilesetRows * TileSide);
    xml.writeEndElement();
    for (int byte = 0; byte < TiledTileCount; ++byte) {
        WriteTile(xml, static_cast<std::uint8_t>(byte));
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

QByteArray TiledBlankMapXml() {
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
    xml.writeStartElement(QStringLiteral("tileset"));
    xml.writeAttribute(QStringLiteral("firstgid"), QStringLiteral("1"));
    xml.writeAttribute(QStringLiteral("source"), TiledTilesetFileName);
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("layer"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("1"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Cells"));
    WriteSizeAttributes(xml, {}, MapWidth, MapHeight);
    xml.writeStartElement(QStringLiteral("data"));
    xml.writeAttribute(QStringLiteral("encoding"), QStringLiteral("csv"));
    // Global id 0 is Tiled's empty cell.
    QStringList rows;
    const QString emptyRow = QStringList(MapWidth, QStringLiteral("0")).join(u',');
    for (int row = 0; row < MapHeight; ++row) {
        rows.append(emptyRow);
    }
    xml.writeCharacters(u'\n' + rows.join(QStringLiteral(",\n")) + u'\n');
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

}  // namespace gravlok::tilegen
