/*
 * Checks two conversions against Qt. ShownColour gives the colour a pixel has once stored in a
 * pixel format and read back; DecodeDib reads BMP file bytes into a PixelBuffer. Both are compared
 * pixel by pixel with what QImage gives for the same input, so Qt's conversions are the reference.
 * A few damaged files then check that DecodeDib throws instead of reading them.
 */
#include "PixelFormat.h"

#include <gtest/gtest.h>

#include <QImage>

#include "DibPicture.h"
#include "TestBitmaps.h"

namespace gravlok {
namespace {

// Every value of each component alone, and the near-white of the tiles.
QImage EveryComponentValue() {
    // Rows 0 to 2 ramp red, green and blue alone from 0 to 255; row 3 repeats the near-white.
    QImage image(256, 4, QImage::Format_RGB32);
    for (int value = 0; value < 256; ++value) {
        image.setPixel(value, 0, qRgb(value, 0, 0));
        image.setPixel(value, 1, qRgb(0, value, 0));
        image.setPixel(value, 2, qRgb(0, 0, value));
        image.setPixel(value, 3, qRgb(255, 248, 255));
    }
    return image;
}

// The colours a screen showed for pictures kept in 15 and 16 bits are the ones Qt's conversion
// back to 32 bits gives; the tiles prepared for such a display must show the same.
TEST(ShownColour, IsWhatQtShowsForAPixelStoredInTheFormat) {
    const std::pair<PixelFormat, QImage::Format> formats[] = {
        {PixelFormat::Rgb555, QImage::Format_RGB555},
        {PixelFormat::Rgb565, QImage::Format_RGB16},
        {PixelFormat::Rgb888, QImage::Format_RGB888},
        {PixelFormat::Xrgb8888, QImage::Format_RGB32},
    };
    const QImage colours = EveryComponentValue();
    for (const auto& [format, qtFormat] : formats) {
        const QImage shown =
            colours.convertToFormat(qtFormat).convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < colours.height(); ++y) {
            for (int x = 0; x < colours.width(); ++x) {
                ASSERT_EQ(ShownColour(format, colours.pixel(x, y)), shown.pixel(x, y))
                    << BitCountOf(format) << " bits, " << std::hex << colours.pixel(x, y);
            }
        }
    }
    // Green 248 has its top five bits set, so five bits read back as the maximum, 255, and 555
    // gives white; six bits keep 111110, one step short, so 565 does not.
    EXPECT_EQ(ShownColour(PixelFormat::Rgb555, MakeRgb(255, 248, 255)), White);
    EXPECT_NE(ShownColour(PixelFormat::Rgb565, MakeRgb(255, 248, 255)), White);
}

TEST(DecodeDib, GivesThePicturesQtReadsFromTheSameFile) {
    QImage colour(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            // x * 50 and y * 100 give each column its own red and each row its own green.
            colour.setPixel(x, y, qRgb(x * 50, y * 100, 7 + x + y));
        }
    }
    QImage indexed(3, 2, QImage::Format_Indexed8);
    // Three palette entries, used in turn along each 3-pixel row.
    indexed.setColorTable({qRgb(255, 199, 0), qRgb(0, 159, 0), qRgb(1, 2, 3)});
    for (int i = 0; i < 6; ++i) {
        indexed.setPixel(i % 3, i / 3, static_cast<uint>(i % 3));
    }
    for (const QImage& image : {colour, indexed}) {
        const std::vector<std::uint8_t> bytes = test::BitmapBytes(image);
        QImage expected;
        // Qt's own BMP reader turns the same bytes into the reference picture.
        ASSERT_TRUE(expected.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "BMP"));
        expected = expected.convertToFormat(QImage::Format_RGB32);
        const PixelBuffer decoded = DecodeDib(bytes);
        ASSERT_EQ(decoded.Width(), expected.width());
        ASSERT_EQ(decoded.Height(), expected.height());
        for (int y = 0; y < decoded.Height(); ++y) {
            for (int x = 0; x < decoded.Width(); ++x) {
                EXPECT_EQ(decoded.At(x, y), expected.pixel(x, y)) << x << "," << y;
            }
        }
    }
}

TEST(DecodeDib, RefusesWhatItCannotReadWithoutReadingPastTheBytes) {
    std::vector<std::uint8_t> good = test::BitmapBytes(test::Plain(4, 4, qRgb(1, 2, 3)));
    using Change = void (*)(std::vector<std::uint8_t>&);
    // Offsets are those of the BMP headers: 12 is a high byte of the pixel data offset, 18 the low
    // and 21 the high byte of the width, 28 the bits per pixel and 30 the compression.
    const std::pair<const char*, Change> changes[] = {
        {"pixels cut short", [](std::vector<std::uint8_t>& b) { b.resize(b.size() - 1); }},
        {"compressed", [](std::vector<std::uint8_t>& b) { b[30] = 1; }},
        {"16 bits", [](std::vector<std::uint8_t>& b) { b[28] = 16; }},
        {"a huge width", [](std::vector<std::uint8_t>& b) { b[21] = 0x7F; }},
        {"no width", [](std::vector<std::uint8_t>& b) { b[18] = 0; }},
        {"pixels beyond the end", [](std::vector<std::uint8_t>& b) { b[12] = 0x10; }},
    };
    // The unchanged file decodes, so each failure below comes from its one change.
    EXPECT_NO_THROW(DecodeDib(good));
    for (const auto& [what, change] : changes) {
        std::vector<std::uint8_t> bytes = good;
        change(bytes);
        EXPECT_THROW(DecodeDib(bytes), std::runtime_error) << what;
    }
}

}  // namespace
}  // namespace gravlok
