// The committed icons are what tilegen makes, and each shows whole tiles enlarged by a whole
// number, centred on a transparent ground.

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <QString>

#include "AppIcon.h"
#include "CommittedTiles.h"

namespace gravlok::test {
namespace {

using namespace gravlok::tilegen;

TEST(AppIcon, CommittedIconsAreWhatTheToolMakes) {
    const std::vector<SourceTile> tiles = CommittedSource();
    for (const int size : AppIconSizes) {
        const QString path = QStringLiteral(GRAVLOK_ICONS_DIR "/") + AppIconPath(size);
        const QImage committed(path);
        ASSERT_FALSE(committed.isNull()) << path.toStdString();
        EXPECT_EQ(committed.convertToFormat(QImage::Format_ARGB32), RenderAppIcon(tiles, size))
            << path.toStdString() << " is stale; build the regenerate_tiles target";
    }
}

// The square the tiles cover: every pixel inside opaque, every pixel outside transparent.
QRect OpaqueSquare(const QImage& icon) {
    QRect covered;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            if (qAlpha(icon.pixel(x, y)) != 0) {
                covered |= QRect(x, y, 1, 1);
            }
        }
    }
    return covered;
}

TEST(AppIcon, EachSizeShowsWholeTilesAtAWholeScaleCentred) {
    const std::vector<SourceTile> tiles = CommittedSource();
    struct Case {
        int size;
        int tilesAcross;
        int scale;
        int topLeftTile;
    };
    // The miner alone; the wall over the miner and the gold; the wall, the miner between a
    // boulder and gold, sand, a crown and a diamond.
    const std::vector<Case> cases = {
        {16, 1, 1, 12}, {24, 2, 1, 31},  {32, 3, 1, 31},  {48, 2, 2, 31},
        {64, 3, 2, 31}, {128, 3, 4, 31}, {256, 3, 8, 31},
    };
    for (const Case& c : cases) {
        const QImage icon = RenderAppIcon(tiles, c.size);
        const int side = c.tilesAcross * TileSide * c.scale;
        const int margin = (c.size - side) / 2;
        EXPECT_EQ(icon.size(), QSize(c.size, c.size));
        EXPECT_EQ(OpaqueSquare(icon), QRect(margin, margin, side, side)) << c.size;
        const TileImage& first = tiles[static_cast<std::size_t>(c.topLeftTile)].Image;
        for (int y = 0; y < TileSide * c.scale; ++y) {
            for (int x = 0; x < TileSide * c.scale; ++x) {
                const Rgb& pixel = first.At(y / c.scale, x / c.scale);
                ASSERT_EQ(icon.pixel(margin + x, margin + y),
                          qRgb(pixel.Red, pixel.Green, pixel.Blue))
                    << c.size << " px, at " << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace gravlok::test
