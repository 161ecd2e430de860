#include "Surface.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <tuple>

namespace gravlok {
namespace {

constexpr QRgb Black = qRgb(0, 0, 0);
constexpr QRgb White = qRgb(255, 255, 255);
constexpr QRgb NearWhite = qRgb(255, 248, 255);
constexpr QRgb Earth = qRgb(64, 39, 0);
constexpr QRgb Gold = qRgb(255, 199, 0);

const PixelFormat AllFormats[] = {PixelFormat::Rgb555, PixelFormat::Rgb565, PixelFormat::Rgb888,
                                  PixelFormat::Xrgb8888};

// A 4 × 3 picture: gold with a white (key) pixel at (1, 1) and earth at (3, 2).
QImage KeyedPicture() {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Gold);
    image.setPixel(1, 1, White);
    image.setPixel(3, 2, Earth);
    return image;
}

// What the surface stores for the colour, read back as a colour.
QRgb Stored(PixelFormat format, QRgb colour) {
    Surface one(1, 1, format);
    one.Fill(colour);
    return one.PixelAt(0, 0);
}

class SurfaceFormats : public testing::TestWithParam<PixelFormat> {};

TEST_P(SurfaceFormats, FillSetsEveryPixel) {
    Surface surface(7, 5, GetParam());
    surface.Fill(Earth);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x) {
            ASSERT_EQ(surface.PixelAt(x, y), Stored(GetParam(), Earth)) << x << "," << y;
        }
    }
}

TEST_P(SurfaceFormats, KeyedDrawLeavesTheKeyPixelsAndCopiesTheRest) {
    Surface target(6, 5, GetParam());
    Surface source = Surface::FromImage(KeyedPicture(), GetParam());
    source.SetColorKey(White);
    ASSERT_TRUE(source.ContainsKeyPixel());
    target.Draw(source, 1, 1);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 6; ++x) {
            QRgb expected = Black;
            if (x >= 1 && x < 5 && y >= 1 && y < 4) {
                expected = KeyedPicture().pixel(x - 1, y - 1) == White
                               ? Black
                               : Stored(GetParam(), KeyedPicture().pixel(x - 1, y - 1));
            }
            EXPECT_EQ(target.PixelAt(x, y), expected) << x << "," << y;
        }
    }
}

TEST_P(SurfaceFormats, UnkeyedSourceCopiesWhitePixelsToo) {
    Surface target(4, 3, GetParam());
    const Surface source = Surface::FromImage(KeyedPicture(), GetParam());
    target.Draw(source, 0, 0);
    EXPECT_EQ(target.PixelAt(1, 1), Stored(GetParam(), White));
    EXPECT_EQ(target.PixelAt(3, 2), Stored(GetParam(), Earth));
}

TEST_P(SurfaceFormats, ClipsAtEveryEdgeTheSameWithAndWithoutKeyPixels) {
    // Corners and edges beyond each side, and wholly outside.
    const std::pair<int, int> places[] = {{-2, -1}, {4, -2}, {-3, 3},  {3, 3},
                                          {-1, 1},  {5, 1},  {10, 10}, {-4, -3}};
    QImage keyless = KeyedPicture();
    keyless.setPixel(1, 1, Earth);
    for (const QImage& picture : {KeyedPicture(), keyless}) {
        Surface source = Surface::FromImage(picture, GetParam());
        source.SetColorKey(White);
        for (auto [left, top] : places) {
            Surface target(6, 5, GetParam());
            target.Draw(source, left, top);
            for (int y = 0; y < 5; ++y) {
                for (int x = 0; x < 6; ++x) {
                    const bool inside = x >= left && x < left + 4 && y >= top && y < top + 3;
                    const QRgb colour = inside ? picture.pixel(x - left, y - top) : Black;
                    const QRgb expected = colour == White ? Black : Stored(GetParam(), colour);
                    ASSERT_EQ(target.PixelAt(x, y), expected)
                        << left << "," << top << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST_P(SurfaceFormats, DrawsAPartOfTheSource) {
    Surface target(4, 4, GetParam());
    Surface source = Surface::FromImage(KeyedPicture(), GetParam());
    target.Draw(source, QRect(2, 1, 2, 2), 0, 0);
    EXPECT_EQ(target.PixelAt(0, 0), Stored(GetParam(), Gold));
    EXPECT_EQ(target.PixelAt(1, 1), Stored(GetParam(), Earth));
    EXPECT_EQ(target.PixelAt(2, 0), Black);
    EXPECT_EQ(target.PixelAt(0, 2), Black);
}

INSTANTIATE_TEST_SUITE_P(AllFormats, SurfaceFormats, testing::ValuesIn(AllFormats));

TEST(SurfaceColorKey, NearWhiteIsTheKeyOnlyWhereTheFormatCannotTellItFromWhite) {
    QImage picture(2, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, NearWhite);
    picture.setPixel(1, 0, Gold);
    const std::pair<PixelFormat, bool> cases[] = {
        {PixelFormat::Rgb555, true},
        {PixelFormat::Rgb565, false},
        {PixelFormat::Rgb888, false},
        {PixelFormat::Xrgb8888, false},
    };
    for (auto [format, transparent] : cases) {
        Surface source = Surface::FromImage(picture, format);
        source.SetColorKey(White);
        EXPECT_EQ(source.ContainsKeyPixel(), transparent) << BitCountOf(format);
        Surface target(2, 1, format);
        target.Draw(source, 0, 0);
        EXPECT_EQ(target.PixelAt(0, 0) == Black, transparent) << BitCountOf(format);
    }
}

TEST(SurfaceColorKey, TheKeyScanFollowsChangesToTheSource) {
    Surface source(3, 3, PixelFormat::Xrgb8888);
    source.SetColorKey(White);
    EXPECT_FALSE(source.ContainsKeyPixel());
    source.Fill(White);
    EXPECT_TRUE(source.ContainsKeyPixel());
    source.ClearColorKey();
    EXPECT_FALSE(source.ContainsKeyPixel());
}

TEST(SurfaceColorKey, ASourceInAnotherFormatIsConvertedWithItsKey) {
    Surface source = Surface::FromImage(KeyedPicture(), PixelFormat::Rgb565);
    source.SetColorKey(White);
    Surface target(4, 3, PixelFormat::Xrgb8888);
    target.Draw(source, 0, 0);
    EXPECT_EQ(target.PixelAt(1, 1), Black);
    EXPECT_EQ(target.PixelAt(3, 2), Stored(PixelFormat::Rgb565, Earth));
}

bool AnyPixelOf(const Surface& surface, QRgb colour, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (surface.Rect().contains(x, y) && surface.PixelAt(x, y) == colour) {
                return true;
            }
        }
    }
    return false;
}

TEST(SurfaceCanvasText, ClearBrushWritesOnlyTheTextInsideItsBox) {
    Surface surface(200, 60, PixelFormat::Xrgb8888);
    surface.Fill(Earth);
    SurfaceCanvas& canvas = surface.Canvas();
    canvas.Brush.Style = BrushStyle::bsClear;
    canvas.Font.Color = Qt::white;
    canvas.Font.Size = 12;
    const QSize box = canvas.TextExtent(QStringLiteral("Fps: 5"));
    canvas.TextOut(20, 10, QStringLiteral("Fps: 5"));
    canvas.Release();
    const QRect textBox(QPoint(20, 10), box);
    EXPECT_TRUE(AnyPixelOf(surface, White, textBox));
    EXPECT_TRUE(AnyPixelOf(surface, Earth, textBox)) << "the clear brush leaves the background";
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 200; ++x) {
            if (!textBox.contains(x, y)) {
                ASSERT_EQ(surface.PixelAt(x, y), Earth) << x << "," << y;
            }
        }
    }
}

// One line of the default typeface at the pixel size, as the canvas writes it.
int LineHeight(int pixels) {
    QFont font;
    font.setPixelSize(pixels);
    font.setStyleStrategy(QFont::NoAntialias);
    return QFontMetrics(font).height();
}

TEST(SurfaceCanvasText, SolidBrushFillsOneLineOfTheTypefaceAtSixteenPixelsFor12Points) {
    // 12 points at 96 dots per inch are 16 pixels. The typeface a pixel smaller or larger has
    // another line height, so the box tells the size exactly.
    const int line = LineHeight(16);
    ASSERT_NE(LineHeight(15), line);
    ASSERT_NE(LineHeight(17), line);
    Surface surface(200, 60, PixelFormat::Rgb888);
    SurfaceCanvas& canvas = surface.Canvas();
    canvas.Brush.Style = BrushStyle::bsSolid;
    canvas.Brush.Color = QColor(Gold);
    canvas.Font.Size = 12;
    const QSize box = canvas.TextExtent(QStringLiteral("Map: x"));
    EXPECT_EQ(box.height(), line);
    canvas.TextOut(0, 0, QStringLiteral("Map: x"));
    canvas.Release();
    EXPECT_EQ(surface.PixelAt(box.width() - 1, line - 1), Gold);
    EXPECT_EQ(surface.PixelAt(0, line), Black);
    EXPECT_EQ(surface.PixelAt(box.width(), 0), Black);
}

}  // namespace
}  // namespace gravlok
