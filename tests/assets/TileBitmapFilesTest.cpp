// Checks the committed tile bitmaps themselves, independently of the tool that writes them:
// the exact file layout the program expects, no transparency-key pixel, and which tiles are
// the same picture, turned, mirrored, or different.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "CommittedTiles.h"
#include "TileResources.h"

namespace gravlok::test {
namespace {

// Tile side in pixels. At 3 bytes per pixel a row holds 30 bytes, which is padded to RowBytes, 32,
// the next multiple of four.
constexpr int Side = 10;
// A 14-byte file header plus a 40-byte info header, with no colour table between them and the
// pixels.
constexpr std::size_t PixelDataOffset = 54;
constexpr std::size_t RowBytes = 32;
constexpr std::uint32_t PureWhite = 0xFFFFFF;
const int TileTotal = static_cast<int>(TileLabels.size());

// 0xRRGGBB per pixel, row by row from the top.
using Picture = std::array<std::uint32_t, Side * Side>;

// Reads width bytes starting at at as a little-endian number, taking the last byte first and
// shifting it left. For example, bytes 0x76 0x01 give 0x0176 = 374.
std::uint32_t Le(const std::vector<std::uint8_t>& bytes, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) {
        value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    }
    return value;
}

// Turns the bottom-up BGR rows into a top-down 0xRRGGBB picture. Picture row 0 comes from the last
// stored row, at offset 54 + 9 × 32 = 342.
Picture Decode(const std::vector<std::uint8_t>& bytes) {
    Picture picture{};
    for (int row = 0; row < Side; ++row) {
        // Rows are stored bottom-up, each pixel blue, green, red.
        const std::size_t stored =
            PixelDataOffset + static_cast<std::size_t>(Side - 1 - row) * RowBytes;
        for (int column = 0; column < Side; ++column) {
            const std::size_t at = stored + static_cast<std::size_t>(column) * 3;
            picture[static_cast<std::size_t>(row * Side + column)] =
                (std::uint32_t{bytes[at + 2]} << 16) | (std::uint32_t{bytes[at + 1]} << 8) |
                bytes[at];
        }
    }
    return picture;
}

std::uint32_t At(const Picture& picture, int row, int column) {
    return picture[static_cast<std::size_t>(row * Side + column)];
}

// Each quarter turn puts the pixel from (Side-1-column, row) at (row, column). For example, a
// pixel at row 0, column 1 moves to row 1, column 9.
Picture TurnedClockwise(const Picture& picture, int quarterTurns) {
    Picture result = picture;
    for (int turn = 0; turn < quarterTurns; ++turn) {
        Picture turned{};
        for (int row = 0; row < Side; ++row) {
            for (int column = 0; column < Side; ++column) {
                turned[static_cast<std::size_t>(row * Side + column)] =
                    At(result, Side - 1 - column, row);
            }
        }
        result = turned;
    }
    return result;
}

// Mirrors across the main diagonal: the pixel at row r, column c moves to row c, column r.
Picture Transposed(const Picture& picture) {
    Picture result{};
    for (int row = 0; row < Side; ++row) {
        for (int column = 0; column < Side; ++column) {
            result[static_cast<std::size_t>(row * Side + column)] = At(picture, column, row);
        }
    }
    return result;
}

class TileBitmapFiles : public ::testing::Test {
  protected:
    // Files are read once for the whole suite, in index order, so files_[i] is tile i. An
    // unreadable file is stored as an empty vector.
    static void SetUpTestSuite() {
        for (int index = 0; index < TileTotal; ++index) {
            files_.push_back(ReadCommittedBitmap(index));
        }
    }

    static Picture PictureOf(int index) { return Decode(files_[static_cast<std::size_t>(index)]); }

    static inline std::vector<std::vector<std::uint8_t>> files_;
};

TEST_F(TileBitmapFiles, EveryFileHasTheExactLayout) {
    struct Field {
        std::size_t Offset;
        int Width;
        std::uint32_t Value;
        const char* Name;
    };
    // Offsets run through the file header, then the info header. The 8 bytes at offsets 38 to 45
    // are not checked. The file size 374 is 54 + 10 rows × 32 bytes, and the image size 320 counts
    // the pixel rows alone.
    const std::vector<Field> fields = {
        {0, 1, 'B', "signature B"},        {1, 1, 'M', "signature M"},
        {2, 4, 374, "file size"},          {6, 2, 0, "reserved 1"},
        {8, 2, 0, "reserved 2"},           {10, 4, 54, "pixel data offset"},
        {14, 4, 40, "info header size"},   {18, 4, 10, "width"},
        {22, 4, 10, "height (bottom-up)"}, {26, 2, 1, "planes"},
        {28, 2, 24, "bits per pixel"},     {30, 4, 0, "compression"},
        {34, 4, 320, "image size"},        {46, 4, 0, "colours used"},
        {50, 4, 0, "important colours"},
    };
    for (int index = 0; index < TileTotal; ++index) {
        SCOPED_TRACE(CommittedBitmapPath(index));
        const auto& bytes = files_[static_cast<std::size_t>(index)];
        // This assertion ends the test before the field reads below could run past the end of a
        // short file.
        ASSERT_EQ(bytes.size(), 374u);
        for (const Field& field : fields) {
            EXPECT_EQ(Le(bytes, field.Offset, field.Width), field.Value) << field.Name;
        }
        for (int row = 0; row < Side; ++row) {
            const std::size_t padding =
                PixelDataOffset + static_cast<std::size_t>(row) * RowBytes + 30;
            EXPECT_EQ(Le(bytes, padding, 2), 0u) << "padding of stored row " << row;
        }
    }
}

TEST_F(TileBitmapFiles, TheFolderHoldsExactlyTheTileBitmaps) {
    std::set<std::filesystem::path> expected;
    for (int index = 0; index < TileTotal; ++index) {
        expected.insert(CommittedBitmapPath(index));
    }
    std::set<std::filesystem::path> found;
    // Only .bmp files count, so tiles.txt and any other file in the folder is ignored. Both sets
    // are built from GRAVLOK_TILES_DIR, so equal files give equal paths.
    for (const auto& entry : std::filesystem::directory_iterator(GRAVLOK_TILES_DIR)) {
        if (entry.path().extension() == ".bmp") {
            found.insert(entry.path());
        }
    }
    EXPECT_EQ(found, expected);
}

TEST_F(TileBitmapFiles, NoPixelIsTheTransparencyKey) {
    for (int index = 0; index < TileTotal; ++index) {
        const Picture picture = PictureOf(index);
        for (int pixel = 0; pixel < Side * Side; ++pixel) {
            EXPECT_NE(picture[static_cast<std::size_t>(pixel)], PureWhite)
                << "tile " << index << " row " << pixel / Side << " column " << pixel % Side;
        }
    }
}

// Which tile is which other one: the same picture, or turned clockwise, or mirrored.
struct Relation {
    int Tile;
    int From;
    int QuarterTurns;
    bool Transpose;
};

// Each entry says that Tile is From turned QuarterTurns times clockwise or, when Transpose is set,
// From mirrored on the diagonal. An entry with no turn and no transpose is an exact copy. In every
// entry From is lower than Tile.
const std::vector<Relation> Relations = {
    {17, 15, 0, false}, {28, 25, 0, false}, {27, 26, 0, false}, {37, 36, 1, false},
    {38, 36, 2, false}, {39, 36, 3, false}, {41, 40, 1, false}, {42, 40, 2, false},
    {43, 40, 3, false}, {45, 44, 1, false}, {46, 44, 2, false}, {47, 44, 0, true},
    {49, 48, 1, false}, {50, 48, 2, false}, {51, 48, 3, false},
};

TEST_F(TileBitmapFiles, DerivedTilesAreTheirOriginalTurnedOrMirrored) {
    for (const Relation& relation : Relations) {
        const Picture original = PictureOf(relation.From);
        const Picture expected = relation.Transpose
                                     ? Transposed(original)
                                     : TurnedClockwise(original, relation.QuarterTurns);
        EXPECT_EQ(PictureOf(relation.Tile), expected)
            << "tile " << relation.Tile << " from tile " << relation.From;
    }
}

TEST_F(TileBitmapFiles, AllOtherPairsDiffer) {
    std::set<std::pair<int, int>> identical;
    for (const Relation& relation : Relations) {
        // Only exact copies are exempt from the difference check below. A turned or mirrored tile
        // must still differ from its original, so a symmetric picture would fail here.
        if (relation.QuarterTurns == 0 && !relation.Transpose) {
            identical.emplace(relation.From, relation.Tile);
        }
    }
    for (int first = 0; first < TileTotal; ++first) {
        for (int second = first + 1; second < TileTotal; ++second) {
            // Pairs are looked up as (lower, higher), the same order the exact copies were added
            // in, since each From is below its Tile.
            if (!identical.contains({first, second})) {
                EXPECT_NE(PictureOf(first), PictureOf(second))
                    << "tiles " << first << " and " << second;
            }
        }
    }
}

}  // namespace
}  // namespace gravlok::test
