// The tile bitmaps are compiled into any program that links gravlok_tiles, under the paths the
// header names, without the program registering them itself.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "CommittedTiles.h"
#include "TileResources.h"

namespace gravlok::test {
namespace {

TEST(TileResources, EveryTileBitmapIsCompiledInAndNothingElse) {
    // The :/tiles folder must hold exactly as many entries as there are labels, so no extra
    // resource can sit beside the tiles.
    EXPECT_EQ(QDir(QStringLiteral(":/tiles")).entryList().size(),
              static_cast<qsizetype>(TileLabels.size()));
    for (int index = 0; index < static_cast<int>(TileLabels.size()); ++index) {
        QFile resource(QString::fromUtf8(TileResourcePath(index)));
        // The test ends at the first resource that cannot be opened, since an unopened file would
        // give nothing to compare.
        ASSERT_TRUE(resource.open(QIODevice::ReadOnly)) << std::string(TileResourcePath(index));
        const QByteArray bytes = resource.readAll();
        const std::vector<std::uint8_t> committed = ReadCommittedBitmap(index);
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), committed)
            << std::string(TileResourcePath(index));
    }
}

TEST(TileResources, PathsAreIndexAndLabel) {
    for (int index = 0; index < static_cast<int>(TileLabels.size()); ++index) {
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, ":/tiles/%02d-", index);
        EXPECT_EQ(TileResourcePath(index),
                  prefix + std::string(TileLabels[static_cast<std::size_t>(index)]) + ".bmp");
    }
}

// These are the two indexes just outside the range: -1, and the label count, one past the last
// index.
TEST(TileResources, AnIndexOutsideTheSetIsRefused) {
    EXPECT_THROW(TileResourcePath(-1), std::out_of_range);
    EXPECT_THROW(TileResourcePath(static_cast<int>(TileLabels.size())), std::out_of_range);
}

}  // namespace
}  // namespace gravlok::test
