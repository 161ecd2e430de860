/*
 * Checks the tileset the renderer loads. LoadTileset fills a DXImageList with TileCount items,
 * each named from TileLabels and holding its compiled bitmap bytes. CheckTileBitmap refuses a
 * bitmap that leaves the tile layout and names the file in its error. After PrepareSurfaces for a
 * display's pixel format, Draw puts a tile into a 10 by 10 PixelBuffer. That result is compared
 * pixel by pixel with test::TilePicture, each colour taken through a Qt round trip in the matching
 * QImage format.
 */
#include "Tileset.h"

#include <gtest/gtest.h>

#include <QImage>

#include "MapGeometry.h"
#include "TileBitmaps.h"
#include "TilePictures.h"

namespace gravlok {
namespace {

// Copies the compiled bitmap at `index` into a vector, so it compares with an item's Bitmap and
// can be edited in place; `at` throws for an index past the table.
std::vector<std::uint8_t> ResourceBytes(int index) {
    const auto bitmap = CompiledTileBitmaps.at(static_cast<std::size_t>(index));
    return {bitmap.begin(), bitmap.end()};
}

TEST(Tileset, HoldsTheSixtyTwoTilesInIndexOrderWithTheTileSettings) {
    DXImageList list;
    LoadTileset(list);
    // ASSERT rather than EXPECT, so a short list ends the test before the loop indexes past its
    // end.
    ASSERT_EQ(list.Items.size(), static_cast<std::size_t>(TileCount));
    for (int index = 0; index < TileCount; ++index) {
        const DXImageItem& item = list.Items[static_cast<std::size_t>(index)];
        EXPECT_EQ(item.Name, TileLabels[static_cast<std::size_t>(index)]);
        // Streaming the index names the failing tile, since the byte vectors themselves print
        // poorly.
        EXPECT_EQ(item.Bitmap, ResourceBytes(index)) << index;
        EXPECT_TRUE(item.Transparent);
        EXPECT_EQ(item.TransparentColor, clNone);
    }
    // The label of the last tile is checked on its own, apart from the TileLabels table.
    EXPECT_EQ(list.Items[61].Name, "61");
}

// Writes `value` little-endian: Put32(b, 14, 108) sets b[14] to 108 and b[15] to b[17] to 0.
void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}
void Put16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Each change breaks one field of a good tile bitmap at its offset in the BMP file and info
// headers (10 pixel-data offset, 14 info-header size, 18 width, 22 height, 26 planes, 28 bit
// count, 30 compression, 34 image size, 46 colours used), or its length. Acceptance is recorded as
// a failure, and a refusal must carry the name passed in.
TEST(Tileset, RefusesABitmapNotInTheTileLayoutNamingIt) {
    const std::vector<std::uint8_t> good = ResourceBytes(0);
    EXPECT_NO_THROW(CheckTileBitmap(good, "good"));
    using Change = void (*)(std::vector<std::uint8_t>&);
    // Captureless lambdas convert to the plain function pointer Change, so one array holds them
    // all.
    const std::pair<const char*, Change> changes[] = {
        {"not BM", [](std::vector<std::uint8_t>& b) { b[0] = 'X'; }},
        {"header of 108 bytes", [](std::vector<std::uint8_t>& b) { Put32(b, 14, 108); }},
        {"11 wide", [](std::vector<std::uint8_t>& b) { Put32(b, 18, 11); }},
        {"top row first",
         [](std::vector<std::uint8_t>& b) { Put32(b, 22, static_cast<std::uint32_t>(-10)); }},
        {"two planes", [](std::vector<std::uint8_t>& b) { Put16(b, 26, 2); }},
        {"32 bits", [](std::vector<std::uint8_t>& b) { Put16(b, 28, 32); }},
        {"compressed", [](std::vector<std::uint8_t>& b) { Put32(b, 30, 1); }},
        {"image size 0", [](std::vector<std::uint8_t>& b) { Put32(b, 34, 0); }},
        {"colours used", [](std::vector<std::uint8_t>& b) { Put32(b, 46, 2); }},
        {"pixels further on", [](std::vector<std::uint8_t>& b) { Put32(b, 10, 62); }},
        {"a row short", [](std::vector<std::uint8_t>& b) { b.resize(b.size() - 32); }},
        {"a byte more", [](std::vector<std::uint8_t>& b) { b.push_back(0); }},
        {"only headers begun", [](std::vector<std::uint8_t>& b) { b.resize(20); }},
    };
    for (const auto& [what, change] : changes) {
        std::vector<std::uint8_t> bytes = good;
        change(bytes);
        try {
            CheckTileBitmap(bytes, "00-b4.bmp");
            ADD_FAILURE() << what << ": accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find("00-b4.bmp"), std::string::npos)
                << error.what();
        }
    }
}

// A pixel of the colour as a display of `bits` bits showed it when its pictures were kept in
// its own format: stored in that format, read back in 32 bits.
QRgb AsShownIn(int bits, QRgb colour) {
    const QImage::Format formats[] = {QImage::Format_RGB555, QImage::Format_RGB16,
                                      QImage::Format_RGB888, QImage::Format_RGB32};
    // 15 bits picks RGB555, 16 picks RGB16, 24 picks RGB888, and any other count falls to RGB32.
    // In 15 bits green keeps its top 5 bits, so 248 and 255 both store as 31; in 16 bits green
    // keeps 6 bits, 62 against 63, and the two stay apart.
    const int slot = bits == 15 ? 0 : bits == 16 ? 1 : bits == 24 ? 2 : 3;
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.setPixel(0, 0, colour);
    return pixel.convertToFormat(formats[slot]).convertToFormat(QImage::Format_RGB32).pixel(0, 0);
}

// Drawing a tile over black shows each pixel in the colour the display's format shows, and black
// only where the tile itself is black, except where the format cannot tell near-white from the
// white key.
TEST(Tileset, EachTileCoversItsCellOverBlackInTheColoursOfTheDisplaysFormat) {
    // The flag is set for 15 bits only, matching the 5-bit green of RGB555 that folds 248 into
    // 255.
    const std::pair<int, bool> formats[] = {{15, true}, {16, false}, {24, false}, {32, false}};
    DXImageList list;
    LoadTileset(list);
    for (auto [bits, nearWhiteShowsBlack] : formats) {
        // Dereferenced without a check, so PixelFormatOfBitCount must yield a format for each of
        // the four counts.
        const PixelFormat format = *PixelFormatOfBitCount(bits);
        // The same list is reused for every format, so its surfaces are prepared again before each
        // format's draws.
        list.PrepareSurfaces(format);
        for (int index = 0; index < TileCount; ++index) {
            const QImage picture = test::TilePicture(index);
            PixelBuffer cell(10, 10);
            list.Draw(index, cell, 0, 0, 0);
            for (int y = 0; y < 10; ++y) {
                for (int x = 0; x < 10; ++x) {
                    const QRgb colour = picture.pixel(x, y);
                    // A cell pixel must be black exactly when the picture's pixel is black, or is
                    // the near-white at 15 bits; the ASSERT stops at the first wrong pixel, not
                    // thousands.
                    const bool black = colour == qRgb(0, 0, 0) ||
                                       (nearWhiteShowsBlack && colour == qRgb(255, 248, 255));
                    ASSERT_EQ(cell.At(x, y) == qRgb(0, 0, 0), black)
                        << bits << " bits, tile " << index << " at " << x << "," << y;
                    if (!black) {
                        // Every other pixel must equal the picture's colour after the round trip
                        // through the display's format, not the colour as stored.
                        ASSERT_EQ(cell.At(x, y), AsShownIn(bits, colour))
                            << bits << " bits, tile " << index << " at " << x << "," << y;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace gravlok
