#include "TileLegend.h"

#include <gtest/gtest.h>

#include <QImage>

#include "Frame.h"
#include "OffscreenFrame.h"
#include "TileCodes.h"

namespace gravlok {
namespace {

TEST(TileLegend, ShowsEveryTileAtItsPlaceInIndexOrderWithTextBesideIt) {
    const OffscreenFrame frame;
    const QImage legend = LegendPicture(frame.Tiles);
    ASSERT_EQ(legend.size(), LegendSize());
    for (int index = 0; index < TileCount; ++index) {
        const QRect place = LegendTileRect(index);
        ASSERT_TRUE(legend.rect().contains(place)) << index;
        // Each pixel of the tile as a square, unblurred.
        const PixelBuffer& tile =
            frame.Tiles.Items.at(static_cast<std::size_t>(index)).PictureOverBlack();
        int wrong = 0;
        for (int y = 0; y < place.height(); ++y) {
            for (int x = 0; x < place.width(); ++x) {
                wrong += legend.pixel(place.x() + x, place.y() + y) !=
                         tile.At(x / LegendScale, y / LegendScale);
            }
        }
        EXPECT_EQ(wrong, 0) << "tile " << index;
        // Its words are written to its right: dark text on the white ground.
        const QRect text(place.right() + 1, place.top(), 60, place.height());
        int dark = 0;
        for (int y = text.top(); y <= text.bottom(); ++y) {
            for (int x = text.left(); x <= text.right(); ++x) {
                dark += qGray(legend.pixel(x, y)) < 128;
            }
        }
        EXPECT_GT(dark, 20) << "tile " << index;
    }
    // In index order, down each column and then on to the next.
    EXPECT_LT(LegendTileRect(0).top(), LegendTileRect(1).top());
    EXPECT_EQ(LegendTileRect(0).left(), LegendTileRect(30).left());
    EXPECT_LT(LegendTileRect(30).right(), LegendTileRect(31).left());
}

}  // namespace
}  // namespace gravlok
