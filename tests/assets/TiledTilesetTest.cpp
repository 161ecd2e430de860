/*
 * Checks the Tiled extension's tilesets against the committed tile bitmaps and the program's tile
 * codes. TileProperties reads a .tsx file into a map from tile id to its property names and
 * values. TileAt cuts one 10 × 10 tile out of a tileset image, given its id and the image's column
 * count. One tileset holds the 62 tiles in index order. Another holds one marked tile for each
 * byte that is no tile code. The third holds 256 tiles, one per byte, each showing the tile
 * TileIndexOf gives for that byte.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QString>
#include <QXmlStreamReader>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "CommittedTiles.h"
#include "TileCodes.h"

namespace {

const QString ExtensionDir = QStringLiteral(GRAVLOK_TILED_EXTENSION_DIR);

// Converting to RGB32, the same format the tileset images are converted to, lets QImage equality
// compare pixels rather than formats.
QImage CommittedTile(int index) {
    const std::vector<std::uint8_t> bytes = gravlok::test::ReadCommittedBitmap(index);
    return QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), "BMP")
        .convertToFormat(QImage::Format_RGB32);
}

// Each tile's properties, by tile id, as the tileset file gives them.
std::map<int, std::map<QString, QString>> TileProperties(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QXmlStreamReader xml(&file);
    std::map<int, std::map<QString, QString>> tiles;
    // Each property is filed under the most recent tile element. A property met before any tile
    // element would land under id -1.
    int tile = -1;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        const auto attributes = xml.attributes();
        if (xml.name() == QStringLiteral("tile")) {
            tile = attributes.value(QStringLiteral("id")).toInt();
            // Inserting the id here means a tile with no properties still counts in the map's
            // size.
            tiles[tile];
        } else if (xml.name() == QStringLiteral("property")) {
            tiles[tile][attributes.value(QStringLiteral("name")).toString()] =
                attributes.value(QStringLiteral("value")).toString();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return tiles;
}

QImage TilesetImage(const QString& name) {
    return QImage(ExtensionDir + "/" + name).convertToFormat(QImage::Format_RGB32);
}

QImage TileAt(const QImage& image, int id, int columns) {
    // Ids run left to right, then top to bottom. For example, id 9 in 8 columns sits at x 10, y
    // 10.
    return image.copy(id % columns * 10, id / columns * 10, 10, 10);
}

TEST(TiledTileset, ThePaletteIsTheSixtyTwoTilesInIndexOrderEachWithItsCodeByteAndName) {
    const QImage image = TilesetImage(QStringLiteral("gravlok-tiles.png"));
    // An 80 × 80 image is 8 columns by 8 rows of 10-pixel tiles, which gives 64 places for the 62
    // tiles.
    ASSERT_EQ(image.size(), QSize(80, 80));
    for (int index = 0; index < 62; ++index) {
        EXPECT_EQ(TileAt(image, index, 8), CommittedTile(index)) << "tile " << index;
    }
    const auto tiles = TileProperties(ExtensionDir + "/gravlok-tiles.tsx");
    ASSERT_EQ(tiles.size(), 62u);
    const struct {
        int index;
        const char* byte;
        const char* tileName;
    } cases[] = {
        {0, "0xB4", "grey metal panel with a red and a black slot"},
        {24, "0x42 'B'", "grey boulder on dark earth"},
        {29, "0x70 'p'", "dark grey rock with brown cracks"},
        {38, "0x49 'I'", "brown twisted root on dark earth, turned 180\u00b0"},
        {61, "0x73 's'", "yellow and white diamond"},
    };
    for (const auto& c : cases) {
        const std::map<QString, QString> expected{
            {QStringLiteral("byte"), QString::fromUtf8(c.byte)},
            {QStringLiteral("tile code"), QStringLiteral("true")},
            {QStringLiteral("tile index"), QString::number(c.index)},
            {QStringLiteral("tile name"), QString::fromUtf8(c.tileName)},
        };
        EXPECT_EQ(tiles.at(c.index), expected) << c.byte;
    }
}

// Marked so that none looks like rock or like another: each differs from tile 29 and from every
// other byte's tile.
TEST(TiledTileset, EachByteThatIsNoTileCodeHasAMarkedTileOfItsOwnInByteOrder) {
    const auto tiles = TileProperties(ExtensionDir + "/gravlok-other-bytes.tsx");
    // This is the 256 byte values less the 62 tile codes.
    ASSERT_EQ(tiles.size(), 256u - 62u);
    const QImage image = TilesetImage(QStringLiteral("gravlok-other-bytes.png"));
    std::vector<QImage> seen;
    int previous = -1;
    for (const auto& [id, properties] : tiles) {
        // The byte property starts with "0x" and two hex digits. For example, "0x3C '<'" gives
        // 0x3C = 60, because mid(2, 2) drops the prefix and any quoted character.
        const int byte = properties.at(QStringLiteral("byte")).mid(2, 2).toInt(nullptr, 16);
        // The map yields ids in rising order, so strictly rising bytes mean the tiles follow byte
        // order with no byte repeated.
        EXPECT_GT(byte, previous) << "tile " << id;
        previous = byte;
        EXPECT_FALSE(gravlok::IsTileCode(static_cast<std::uint8_t>(byte))) << "tile " << id;
        EXPECT_EQ(properties.at(QStringLiteral("tile code")), QStringLiteral("false"));
        EXPECT_EQ(properties.at(QStringLiteral("tile index")), QStringLiteral("29"));
        const QImage tile = TileAt(image, id, 16);
        EXPECT_NE(tile, CommittedTile(29)) << "tile " << id;
        // Each tile is compared with every earlier one, so no two bytes may share a mark.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), tile), 0) << "tile " << id;
        seen.push_back(tile);
    }
    EXPECT_EQ(tiles.at(0).at(QStringLiteral("byte")), QStringLiteral("0x00"));
    EXPECT_EQ(tiles.rbegin()->second.at(QStringLiteral("byte")), QStringLiteral("0xFF"));
}

// The byte tileset maps were kept in as TMX before the palette.
TEST(TiledTileset, TheTileOfEachByteIsTheCommittedBitmapOfTheTileTheViewerShowsForIt) {
    const QImage image =
        QImage(ExtensionDir + "/gravlok.png").convertToFormat(QImage::Format_RGB32);
    // A 160 × 160 image is a 16 × 16 grid, with byte b at column b % 16 and row b / 16. For
    // example, 0x42 = 66 sits at column 2, row 4.
    ASSERT_EQ(image.size(), QSize(160, 160));
    for (int byte = 0; byte < 256; ++byte) {
        const int shown = gravlok::TileIndexOf(static_cast<std::uint8_t>(byte));
        EXPECT_EQ(image.copy(byte % 16 * 10, byte / 16 * 10, 10, 10), CommittedTile(shown))
            << "byte " << byte << ", tile " << shown;
    }
}

TEST(TiledTileset, EachTileSaysItsByteWhetherItIsATileCodeAndTheTileShown) {
    const auto tiles = TileProperties(ExtensionDir + "/gravlok.tsx");
    ASSERT_EQ(tiles.size(), 256u);
    // A size of 256 together with the map's ordering and first and last ids of 0 and 255 means
    // every id from 0 to 255 is present once.
    EXPECT_EQ(tiles.begin()->first, 0);
    EXPECT_EQ(tiles.rbegin()->first, 255);
    const struct {
        int byte;
        const char* text;
        const char* tileCode;
        const char* tileIndex;
        const char* tileName;
    } cases[] = {
        {0x42, "0x42 'B'", "true", "24", "grey boulder on dark earth"},
        {0xB4, "0xB4", "true", "0", "grey metal panel with a red and a black slot"},
        {0x73, "0x73 's'", "true", "61", "yellow and white diamond"},
        {0x70, "0x70 'p'", "true", "29", "dark grey rock with brown cracks"},
        {0x61, "0x61 'a'", "false", "29", "dark grey rock with brown cracks"},
        {0x0D, "0x0D", "false", "29", "dark grey rock with brown cracks"},
        {0x3C, "0x3C '<'", "false", "29", "dark grey rock with brown cracks"},
        {0x49, "0x49 'I'", "true", "38", "brown twisted root on dark earth, turned 180\u00b0"},
    };
    for (const auto& c : cases) {
        const std::map<QString, QString> expected{
            {QStringLiteral("byte"), QString::fromUtf8(c.text)},
            {QStringLiteral("tile code"), QString::fromUtf8(c.tileCode)},
            {QStringLiteral("tile index"), QString::fromUtf8(c.tileIndex)},
            {QStringLiteral("tile name"), QString::fromUtf8(c.tileName)},
        };
        EXPECT_EQ(tiles.at(c.byte), expected) << c.text;
    }
}

}  // namespace
