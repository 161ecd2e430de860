#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QString>
#include <QXmlStreamReader>
#include <map>
#include <string>

#include "CommittedTiles.h"
#include "TileCodes.h"

namespace {

const QString ExtensionDir = QStringLiteral(GRAVLOK_TILED_EXTENSION_DIR);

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
    int tile = -1;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        const auto attributes = xml.attributes();
        if (xml.name() == QStringLiteral("tile")) {
            tile = attributes.value(QStringLiteral("id")).toInt();
            tiles[tile];
        } else if (xml.name() == QStringLiteral("property")) {
            tiles[tile][attributes.value(QStringLiteral("name")).toString()] =
                attributes.value(QStringLiteral("value")).toString();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return tiles;
}

TEST(TiledTileset, TheTileOfEachByteIsTheCommittedBitmapOfTheTileTheViewerShowsForIt) {
    const QImage image =
        QImage(ExtensionDir + "/gravlok.png").convertToFormat(QImage::Format_RGB32);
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
