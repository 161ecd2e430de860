/*
 * Tests how an image list turns stored bitmap bytes into drawable surfaces and builds a shared
 * colour table. Each test makes items from Qt images through test::BitmapBytes, calls
 * PrepareSurfaces for a pixel format, then draws into a PixelBuffer that starts black and checks
 * single pixels. Drawing leaves the target untouched before preparing, after ReleaseSurfaces and
 * after a failed prepare. An item with default settings keys out white, and the format's depth
 * decides whether a near-white pixel counts as that key. BuildColorTable is called on unprepared
 * lists.
 */
#include "DXImageList.h"

#include <gtest/gtest.h>

#include "TestBitmaps.h"

namespace gravlok {
namespace {

constexpr QRgb Black = qRgb(0, 0, 0);
constexpr QRgb White = qRgb(255, 255, 255);
constexpr QRgb Gold = qRgb(255, 199, 0);
constexpr QRgb Green = qRgb(0, 159, 0);

// Wraps an image as a list item holding its encoded bitmap bytes; the name defaults to "it", and
// the test that reads a name back from an error message sets its own.
DXImageItem ItemOf(const QImage& image, const std::string& name = "it") {
    DXImageItem item;
    item.Name = name;
    item.Bitmap = test::BitmapBytes(image);
    return item;
}

// A 20 × 10 picture: gold on the left half, green on the right, with a white pixel at the top-left
// of each.
QImage TwoHalves() {
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Gold);
    for (int y = 0; y < 10; ++y) {
        for (int x = 10; x < 20; ++x) {
            image.setPixel(x, y, Green);
        }
    }
    // The two white pixels sit at the top-left of each half, (0,0) in gold and (10,0) in green,
    // where a keyed draw must leave the target black.
    image.setPixel(0, 0, White);
    image.setPixel(10, 0, White);
    return image;
}

// One unprepared item from TwoHalves and a 30 × 20 target bigger than the picture, so a pixel such
// as (25,15) shows whether a draw at an offset wrote anything.
struct BoundList : testing::Test {
    BoundList() { list.Items.push_back(ItemOf(TwoHalves())); }
    PixelBuffer target{30, 20};
    DXImageList list;
};

TEST_F(BoundList, DrawsNothingUntilPreparedAndAfterRelease) {
    // Before PrepareSurfaces a draw writes nothing and the target keeps its starting black.
    list.Draw(0, target, 0, 0, 0);
    EXPECT_EQ(target.At(5, 5), Black);
    list.PrepareSurfaces(PixelFormat::Xrgb8888);
    ASSERT_TRUE(list.Prepared());
    list.Draw(0, target, 0, 0, 0);
    EXPECT_EQ(target.At(5, 5), Gold);
    list.ReleaseSurfaces();
    EXPECT_FALSE(list.Prepared());
    // A fresh buffer, because target already holds gold from the draw before the release.
    PixelBuffer again(30, 20);
    list.Draw(0, again, 0, 0, 0);
    EXPECT_EQ(again.At(5, 5), Black);
}

TEST_F(BoundList, PatternZeroIsTheWholePictureKeyedAndNoOtherPatternDrawsAnything) {
    list.PrepareSurfaces(PixelFormat::Xrgb8888);
    // Offset (10,10) would put picture pixel (15,5), green, at target (25,15), so the black found
    // there later shows that patterns -1, 1 and 2 drew nothing.
    for (int pattern : {-1, 1, 2}) {
        list.Draw(0, target, 10, 10, pattern);
    }
    list.Draw(0, target, 0, 0, 0);
    EXPECT_EQ(QColor(target.At(5, 5)), QColor(Gold));
    EXPECT_EQ(QColor(target.At(15, 5)), QColor(Green));
    EXPECT_EQ(QColor(target.At(0, 0)), QColor(Black)) << "white is the key of clNone";
    EXPECT_EQ(QColor(target.At(10, 0)), QColor(Black));
    EXPECT_EQ(QColor(target.At(25, 15)), QColor(Black));
    // Index 1 is past the only item, so Draw throws std::out_of_range.
    EXPECT_THROW(list.Draw(1, target, 0, 0, 0), std::out_of_range);
}

TEST_F(BoundList, AnOpaqueItemCopiesWhiteAndAnotherTransparentColourIsHonoured) {
    // With keying off, item 0 copies its white corner pixel like any other.
    list.Items[0].Transparent = false;
    DXImageItem goldKeyed = ItemOf(TwoHalves());
    goldKeyed.TransparentColor = 0x0000C7FF;  // gold as 0x00BBGGRR
    list.Items.push_back(std::move(goldKeyed));
    list.PrepareSurfaces(PixelFormat::Xrgb8888);
    list.Draw(0, target, 0, 0, 0);
    EXPECT_EQ(QColor(target.At(0, 0)), QColor(White));
    // Back to black, so gold that item 1 keys out shows as black rather than as item 0's gold.
    target.Fill(Black);
    list.Draw(1, target, 0, 0, 0);
    // Gold is now the key and is left out, while white, no longer the key, is drawn and green is
    // kept.
    EXPECT_EQ(QColor(target.At(5, 5)), QColor(Black));
    EXPECT_EQ(QColor(target.At(0, 0)), QColor(White));
    EXPECT_EQ(QColor(target.At(15, 5)), QColor(Green));
}

// The bad item is second, after the fixture's readable one, so the checks below show that a
// failure anywhere leaves no item prepared, not even the first.
TEST_F(BoundList, AnUnreadableBitmapFailsPreparingNamingItAndLeavesTheListUnprepared) {
    DXImageItem broken;
    broken.Name = "zz";
    broken.Bitmap = {'B', 'M', 1, 2, 3};
    list.Items.push_back(std::move(broken));
    try {
        list.PrepareSurfaces(PixelFormat::Xrgb8888);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        // The message names the failing item inside double quotes.
        EXPECT_NE(std::string(error.what()).find("\"zz\""), std::string::npos) << error.what();
    }
    EXPECT_FALSE(list.Prepared());
    list.Draw(0, target, 0, 0, 0);
    EXPECT_EQ(target.At(5, 5), Black);
}

// Near-white is the white key only where the format cannot tell it from white: prepared for
// such a display, its pixels stay out and the black below shows.
TEST(DXImageItemKey, NearWhiteIsTransparentOnlyWhereTheFormatCannotTellItFromWhite) {
    QImage picture(2, 1, QImage::Format_RGB32);
    // Only green differs from white: 248 and 255 share their top five bits, 11111, but not their
    // top six, 111110 against 111111.
    picture.setPixel(0, 0, qRgb(255, 248, 255));
    picture.setPixel(1, 0, Gold);
    // Each format with whether the near-white pixel is expected to come out transparent: only the
    // 5-bit-per-channel format.
    const std::pair<PixelFormat, bool> cases[] = {
        {PixelFormat::Rgb555, true},
        {PixelFormat::Rgb565, false},
        {PixelFormat::Rgb888, false},
        {PixelFormat::Xrgb8888, false},
    };
    for (auto [format, transparent] : cases) {
        DXImageList list;
        list.Items.push_back(ItemOf(picture));
        list.PrepareSurfaces(format);
        PixelBuffer target(2, 1);
        list.Draw(0, target, 0, 0, 0);
        // The target starts black, so black here means the key removed the pixel.
        EXPECT_EQ(target.At(0, 0) == Black, transparent) << BitCountOf(format);
        // Gold comes through reduced to what the format can show, so ShownColour gives the
        // expected value rather than raw gold.
        EXPECT_EQ(target.At(1, 0), ShownColour(format, Gold)) << BitCountOf(format);
        // PictureOverBlack gives the same keyed result as a draw onto black.
        EXPECT_EQ(list.Items[0].PictureOverBlack().At(0, 0) == Black, transparent);
        EXPECT_EQ(list.PreparedFormat(), format);
    }
}

// Takes red, green, blue in that order and stores them as a palette entry in blue, green, red
// order with a zero fourth byte, so the table below reads as RGB.
PaletteEntry Bgr(int red, int green, int blue) {
    return {static_cast<std::uint8_t>(blue), static_cast<std::uint8_t>(green),
            static_cast<std::uint8_t>(red), 0};
}

// The 16 fixed slots and their colours.
const std::pair<int, PaletteEntry> Standard[] = {
    {0, Bgr(0, 0, 0)},         {1, Bgr(128, 0, 0)},     {2, Bgr(0, 128, 0)},
    {3, Bgr(128, 128, 0)},     {4, Bgr(0, 0, 128)},     {5, Bgr(128, 0, 128)},
    {6, Bgr(0, 128, 128)},     {7, Bgr(192, 192, 192)}, {248, Bgr(128, 128, 128)},
    {249, Bgr(255, 0, 0)},     {250, Bgr(0, 255, 0)},   {251, Bgr(255, 255, 0)},
    {252, Bgr(0, 0, 255)},     {253, Bgr(255, 0, 255)}, {254, Bgr(0, 255, 255)},
    {255, Bgr(255, 255, 255)},
};

// True-colour images add no colours of their own, so only slots 0 to 7 and 248 to 255 are set and
// every other slot stays all-zero.
TEST(DXImageListColorTable, TrueColourImagesGiveTheSixteenStandardColoursAndZeroElsewhere) {
    DXImageList list;
    for (int i = 0; i < 3; ++i) {
        list.Items.push_back(ItemOf(test::Plain(10, 10, Gold)));
    }
    const ColorTableEntries table = list.BuildColorTable();
    ColorTableEntries expected{};
    for (auto [slot, entry] : Standard) {
        expected[static_cast<std::size_t>(slot)] = entry;
    }
    EXPECT_EQ(table, expected);
    EXPECT_EQ(table[255], Bgr(255, 255, 255));
    EXPECT_EQ(table[0], Bgr(0, 0, 0));
}

// Palette colours go into the lowest free slots from 8 in the order met, once each: gold to 8,
// green to 9, red skipped as slot 249 has it, the second image's green skipped, (1, 2, 3) to 10,
// and 11 stays empty.
TEST(DXImageListColorTable, ColoursOfIndexedImagesFillTheLowestFreeSlotsOnceEach) {
    QImage indexed(2, 1, QImage::Format_Indexed8);
    indexed.setColorTable({Gold, Green, qRgb(255, 0, 0)});  // red is a standard colour already
    indexed.setPixel(0, 0, 0);
    indexed.setPixel(1, 0, 1);
    QImage again(1, 1, QImage::Format_Indexed8);
    again.setColorTable({Green, qRgb(1, 2, 3)});
    again.setPixel(0, 0, 0);

    DXImageList list;
    // A true-colour item first, which adds nothing and so does not shift the slots the indexed
    // colours get.
    list.Items.push_back(ItemOf(test::Plain(10, 10, Gold)));
    list.Items.push_back(ItemOf(indexed));
    list.Items.push_back(ItemOf(again));
    const ColorTableEntries table = list.BuildColorTable();
    EXPECT_EQ(table[8], Bgr(255, 199, 0));
    EXPECT_EQ(table[9], Bgr(0, 159, 0));
    EXPECT_EQ(table[10], Bgr(1, 2, 3));
    EXPECT_EQ(table[11], PaletteEntry{});
    for (auto [slot, entry] : Standard) {
        EXPECT_EQ(table[static_cast<std::size_t>(slot)], entry) << slot;
    }
}

}  // namespace
}  // namespace gravlok
