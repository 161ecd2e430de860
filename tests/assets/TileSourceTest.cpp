// The committed bitmaps and contact sheet are exactly what tilegen makes from tiles.txt, and
// the source reader points at the line of each fault.

#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "CommittedTiles.h"
#include "ContactSheet.h"
#include "TileBitmap.h"
#include "TileResources.h"
#include "TileSourceParser.h"
#include "TileTwins.h"

namespace gravlok::test {
namespace {

using namespace gravlok::tilegen;

// Each tile's label is checked against the program's label at the tile's own Index, not at its
// position in the parsed vector.
TEST(TileSource, DefinesEveryTileWithTheProgramsLabel) {
    const std::vector<SourceTile> tiles = CommittedSource();
    ASSERT_EQ(tiles.size(), TileLabels.size());
    for (const SourceTile& tile : tiles) {
        EXPECT_EQ(tile.Label, TileLabels[static_cast<std::size_t>(tile.Index)])
            << "tile " << tile.Index;
    }
}

// The comparison is of raw bytes, so any difference in header, padding or pixel order counts. An
// unreadable committed file reads as empty and fails too.
TEST(TileSource, CommittedBitmapsAreWhatTheToolMakes) {
    for (const SourceTile& tile : CommittedSource()) {
        EXPECT_EQ(ReadCommittedBitmap(tile.Index), EncodeTileBitmap(tile.Image))
            << CommittedBitmapPath(tile.Index) << " is stale; build the regenerate_tiles target";
    }
}

TEST(TileSource, CommittedContactSheetIsWhatTheToolMakes) {
    const QImage committed(QStringLiteral(GRAVLOK_DOCS_DIR "/tiles.png"));
    ASSERT_FALSE(committed.isNull());
    const QImage made = RenderContactSheet(CommittedSource());
    // Both images are converted to RGB32, so a different stored format or an alpha channel in the
    // PNG is not counted as a difference.
    EXPECT_EQ(committed.convertToFormat(QImage::Format_RGB32),
              made.convertToFormat(QImage::Format_RGB32))
        << "docs/tiles.png is stale; build the regenerate_tiles target";
}

TEST(TileSource, TheSheetShowsEachTileAtEightTimesItsSize) {
    const std::vector<SourceTile> tiles = CommittedSource();
    const QImage sheet = RenderContactSheet(tiles);
    for (const SourceTile& tile : tiles) {
        const QPoint origin = ContactSheetTileOrigin(tile.Index);
        for (int y = 0; y < TileSide * ContactSheetScale; ++y) {
            for (int x = 0; x < TileSide * ContactSheetScale; ++x) {
                // At scale s, sheet pixel (x, y) shows the tile pixel at row y / s, column x / s.
                // For example, with s = 8, x = 17 and y = 3 give row 0, column 2.
                const Rgb& pixel = tile.Image.At(y / ContactSheetScale, x / ContactSheetScale);
                ASSERT_EQ(sheet.pixel(origin + QPoint(x, y)),
                          qRgb(pixel.Red, pixel.Green, pixel.Blue))
                    << "tile " << tile.Index << " at " << x << "," << y;
            }
        }
    }
}

// A one-tile source: the tile's header is on line 5, its rows on lines 6 to 15.
std::string Source(const std::string& palette, const std::string& tiles) {
    return "[palette]\n. = (64, 39, 0) earth\n" + palette + "[tiles]\n" + tiles;
}

// Builds a header line followed by TileSide copies of row. The default row is all earth, so the
// tile is a full grid that needs only the palette's first entry.
std::string Tile(const std::string& header, const std::string& row = "..........") {
    std::string text = header + "\n";
    for (int i = 0; i < TileSide; ++i) {
        text += row + "\n";
    }
    return text;
}

TEST(TileSource, FaultsAreReportedWithTheirLine) {
    const std::string x = "x = (1, 2, 3)\n";
    struct Case {
        const char* Name;
        std::string Text;
        int Line;
    };
    const std::vector<Case> cases = {
        {"text before the palette", "junk\n" + Source("", Tile("00 \"aa\"")), 1},
        {"pure white in the palette", Source("w = (255, 255, 255) white\n", Tile("00 \"aa\"")), 3},
        {"a component over 255", Source("x = (1, 256, 3)\n", Tile("00 \"aa\"")), 3},
        {"a letter defined twice", Source(". = (1, 2, 3)\n", Tile("00 \"aa\"")), 3},
        {"a row too short", Source(x, Tile("00 \"aa\"", ".........")), 6},
        {"a row too long", Source(x, Tile("00 \"aa\"", "...........")), 6},
        {"a letter not in the palette", Source(x, Tile("00 \"aa\"", "....z.....")), 6},
        {"a tile ending early", Source(x, "00 \"aa\"\n..........\n"), 5},
        {"tiles out of order", Source(x, Tile("01 \"aa\"")), 5},
        {"a label used twice", Source(x, Tile("00 \"aa\"") + "01 \"aa\" = same as 0\n"), 16},
        {"deriving from a later tile", Source(x, Tile("00 \"aa\"") + "01 \"ab\" = same as 2\n"),
         16},
        {"deriving from itself", Source(x, Tile("00 \"aa\"") + "01 \"ab\" = 1 transposed\n"), 16},
        {"a turn that is not a quarter",
         Source(x, Tile("00 \"aa\"") + "01 \"ab\" = 0 rotated 45\n"), 16},
        {"a malformed header", Source(x, "00 aa\n"), 5},
    };
    for (const Case& c : cases) {
        // A parse that returns counts as a failure. Any exception other than TileSourceError
        // escapes and fails the test.
        try {
            ParseTileSource(c.Text);
            ADD_FAILURE() << c.Name << ": accepted";
        } catch (const TileSourceError& error) {
            EXPECT_EQ(error.Line(), c.Line) << c.Name << ": " << error.what();
        }
    }
}

TEST(TileSource, DerivedTilesFollowTheirRule) {
    // One marked pixel, in row 0 column 1, shows where each rule moves it.
    std::string drawn = "00 \"aa\"\n.x........\n";
    for (int row = 1; row < TileSide; ++row) {
        drawn += "..........\n";
    }
    const auto tiles =
        ParseTileSource(Source("x = (1, 2, 3)\n", drawn + "01 \"ab\" = same as 0\n"
                                                          "02 \"ac\" = 0 rotated 90\n"
                                                          "03 \"ad\" = 0 rotated 270\n"
                                                          "04 \"ae\" = 0 transposed\n"));
    ASSERT_EQ(tiles.size(), 5u);
    const Rgb marked{1, 2, 3};
    EXPECT_EQ(tiles[1].Image, tiles[0].Image);
    EXPECT_EQ(tiles[1].SameAs, 0);
    EXPECT_EQ(tiles[2].Image.At(1, TileSide - 1), marked);
    EXPECT_EQ(tiles[3].Image.At(TileSide - 2, 0), marked);
    EXPECT_EQ(tiles[4].Image.At(1, 0), marked);
}

// Two tiles drawn with the same pixels are reported as the undeclared pair (0, 1). Declaring the
// second "same as 0" clears that report.
TEST(TileSource, IdenticalTilesMustBeDeclaredSo) {
    const std::string palette = "x = (1, 2, 3)\n";
    const std::string first = Tile("00 \"aa\"", "x.........");
    const auto drawnTwice =
        ParseTileSource(Source(palette, first + Tile("01 \"ab\"", "x.........")));
    const auto declared = ParseTileSource(Source(palette, first + "01 \"ab\" = same as 0\n"));
    EXPECT_EQ(UndeclaredTwins(drawnTwice), (std::vector<std::pair<int, int>>{{0, 1}}));
    EXPECT_TRUE(UndeclaredTwins(declared).empty());
}

}  // namespace
}  // namespace gravlok::test
