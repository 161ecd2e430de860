/*
 * Tests Surface in each pixel format: whole and clipped fills, drawing with and without a colour
 * key, drawing part of a source, grid drawing, the key-pixel scan, and text written through its
 * canvas. The parameterised suite runs each test once per entry of AllFormats. Expected colours go
 * through Stored, so they carry the same precision the format keeps rather than the exact QRgb.
 * Untouched pixels are expected to read black, and a canvas is released before its surface's
 * pixels are read back.
 */
#include "Surface.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace gravlok {
namespace {

constexpr QRgb Black = qRgb(0, 0, 0);
constexpr QRgb White = qRgb(255, 255, 255);
// Differs from White only in green, 248 against 255: the top five bits of both are 31 but the top
// six are 62 and 63, so only a 5-bit green channel cannot tell them apart.
constexpr QRgb NearWhite = qRgb(255, 248, 255);
constexpr QRgb Earth = qRgb(64, 39, 0);
constexpr QRgb Gold = qRgb(255, 199, 0);

// The parameter list of SurfaceFormats, also looped over by the text test at the end.
const PixelFormat AllFormats[] = {PixelFormat::Rgb555, PixelFormat::Rgb565, PixelFormat::Rgb888,
                                  PixelFormat::Xrgb8888};

// A 4 × 3 picture: gold with a white (key) pixel at (1, 1) and earth at (3, 2).
QImage KeyedPicture() {
    // A fixed 32-bit format, so pixel() hands back exactly the colours that were set; tests call
    // this afresh rather than sharing one image.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Gold);
    image.setPixel(1, 1, White);
    image.setPixel(3, 2, Earth);
    return image;
}

// What the surface stores for the colour, read back as a colour.
QRgb Stored(PixelFormat format, QRgb colour) {
    // A round trip through a one-pixel surface of the same format, so a comparison allows for
    // whatever the format drops from the colour.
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

TEST_P(SurfaceFormats, FillOfAnAreaSetsItsPixelsClippedToTheSurface) {
    // In turn: wholly inside, the full width of the top two rows, off the left and bottom, off the
    // top and right, and wholly outside. For example, {-3, 3, 5, 9} spans x −3..1 and y 3..11,
    // which clips to x 0..1 and y 3..4; {9, 9, 2, 2} touches nothing, so the surface stays black.
    const QRect areas[] = {{2, 1, 3, 2}, {0, 0, 7, 2}, {-3, 3, 5, 9}, {6, -1, 4, 4}, {9, 9, 2, 2}};
    for (const QRect& area : areas) {
        // A fresh surface for each area, so one area's fill cannot show up in the next check.
        Surface surface(7, 5, GetParam());
        surface.Fill(area, Earth);
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 7; ++x) {
                // QRect::contains takes the same half-open extent as width and height, so it marks
                // exactly the pixels the area covers.
                ASSERT_EQ(surface.PixelAt(x, y),
                          area.contains(x, y) ? Stored(GetParam(), Earth) : Black)
                    << x << "," << y;
            }
        }
    }
}

// A 3 × 2 picture of one colour with the white key at its top-left corner, keyed or not.
Surface Cell(QRgb colour, PixelFormat format, bool keyed) {
    // 3 × 2 matches the grid step used below (column × 3, row × 2). The white corner is only
    // transparent once the surface gets a key.
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(colour);
    image.setPixel(0, 0, White);
    Surface surface = Surface::FromImage(image, format);
    if (keyed) {
        surface.SetColorKey(White);
    }
    return surface;
}

TEST_P(SurfaceFormats, AGridShowsWhatDrawingEachCellAtItsPlaceShows) {
    const Surface gold = Cell(Gold, GetParam(), false);
    const Surface earth = Cell(Earth, GetParam(), false);
    const Surface keyed = Cell(Earth, GetParam(), true);
    // Always a format other than the parameter, so the grid must handle a picture in a different
    // format from its target.
    const PixelFormat other =
        GetParam() == PixelFormat::Xrgb8888 ? PixelFormat::Rgb565 : PixelFormat::Xrgb8888;
    const Surface otherFormat = Cell(Gold, other, true);
    struct Case {
        const char* name;
        std::vector<const Surface*> pictures;
        std::vector<std::uint8_t> cells;
        int columns;
        QSize target;
    };
    // Rows are name, pictures, cell indices into pictures, columns and target size. In "cut at the
    // right and bottom", three columns of 3 px need 9 > 8 and three rows of 2 px need 6 > 5. In
    // the short-row case, five cells in four columns put one cell in row 1, and 4 × 3 = 12 > 10.
    const Case cases[] = {
        {"whole cells", {&gold, &earth}, {0, 1, 1, 0}, 2, {6, 4}},
        {"cut at the right and bottom", {&gold, &earth}, {1, 0, 0, 1, 1, 1, 0, 0, 0}, 3, {8, 5}},
        {"a short last row, more than fit", {&earth, &gold}, {0, 1, 1, 0, 1}, 4, {10, 6}},
        {"a keyed picture", {&gold, &keyed}, {1, 0, 0, 1, 1, 1}, 3, {8, 5}},
        {"a picture in another format", {&otherFormat, &earth}, {0, 1, 1, 0}, 2, {5, 3}},
    };
    // Both surfaces start near-white rather than black, so a keyed pixel that was left alone is
    // told apart from one that was written black.
    for (const Case& c : cases) {
        Surface expected(c.target.width(), c.target.height(), GetParam());
        expected.Fill(NearWhite);
        Surface grid(c.target.width(), c.target.height(), GetParam());
        grid.Fill(NearWhite);
        for (std::size_t i = 0; i < c.cells.size(); ++i) {
            // Cell i goes to column i % columns and row i / columns; for example, i = 4 with four
            // columns is column 0, row 1, drawn at (0, 2).
            const int column = static_cast<int>(i) % c.columns;
            const int row = static_cast<int>(i) / c.columns;
            expected.Draw(*c.pictures[c.cells[i]], column * 3, row * 2);
        }
        grid.DrawGrid(c.pictures, c.cells, c.columns);
        // Whole images are compared, so DrawGrid must match drawing each cell on its own, clipping
        // and keying included.
        EXPECT_EQ(grid.Image(), expected.Image()) << c.name;
    }
}

TEST_P(SurfaceFormats, KeyedDrawLeavesTheKeyPixelsAndCopiesTheRest) {
    Surface target(6, 5, GetParam());
    Surface source = Surface::FromImage(KeyedPicture(), GetParam());
    source.SetColorKey(White);
    // True because (1, 1) is white; the test below relies on the key path being taken.
    ASSERT_TRUE(source.ContainsKeyPixel());
    target.Draw(source, 1, 1);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 6; ++x) {
            QRgb expected = Black;
            // With the source placed at (1, 1), its 4 × 3 pixels cover x 1..4 and y 1..3 of the
            // target.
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
    // With no key set, white is an ordinary colour and is copied like any other.
    EXPECT_EQ(target.PixelAt(1, 1), Stored(GetParam(), White));
    EXPECT_EQ(target.PixelAt(3, 2), Stored(GetParam(), Earth));
}

TEST_P(SurfaceFormats, ClipsAtEveryEdgeTheSameWithAndWithoutKeyPixels) {
    // Corners and edges beyond each side, and wholly outside.
    const std::pair<int, int> places[] = {{-2, -1}, {4, -2}, {-3, 3},  {3, 3},
                                          {-1, 1},  {5, 1},  {10, 10}, {-4, -3}};
    // The same picture with its only white pixel replaced, so the key is set but no pixel matches
    // it; both pictures must clip alike.
    QImage keyless = KeyedPicture();
    keyless.setPixel(1, 1, Earth);
    for (const QImage& picture : {KeyedPicture(), keyless}) {
        Surface source = Surface::FromImage(picture, GetParam());
        source.SetColorKey(White);
        // For example, (−2, −1) leaves only the source's x 2..3 and y 1..2 on the target, at x
        // 0..1 and y 0..1; (10, 10) and (−4, −3) put nothing on it.
        for (auto [left, top] : places) {
            Surface target(6, 5, GetParam());
            target.Draw(source, left, top);
            for (int y = 0; y < 5; ++y) {
                for (int x = 0; x < 6; ++x) {
                    const bool inside = x >= left && x < left + 4 && y >= top && y < top + 3;
                    const QRgb colour = inside ? picture.pixel(x - left, y - top) : Black;
                    // A key pixel inside the source leaves the target's black unchanged, the same
                    // as a pixel outside the source.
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
    // Copies source x 2..3, y 1..2 to (0, 0): target (0, 0) is source (2, 1), gold, and (1, 1) is
    // source (3, 2), earth. Pixels past the 2 × 2 part stay black.
    target.Draw(source, QRect(2, 1, 2, 2), 0, 0);
    EXPECT_EQ(target.PixelAt(0, 0), Stored(GetParam(), Gold));
    EXPECT_EQ(target.PixelAt(1, 1), Stored(GetParam(), Earth));
    EXPECT_EQ(target.PixelAt(2, 0), Black);
    EXPECT_EQ(target.PixelAt(0, 2), Black);
}

INSTANTIATE_TEST_SUITE_P(AllFormats, SurfaceFormats, testing::ValuesIn(AllFormats));

// Pictures of 3 × 2 and 4 × 2 together, or zero columns, are invalid_argument. A cell value of 1
// with only one picture is out_of_range.
TEST(SurfaceGrid, RefusesPicturesOfTwoSizesNoColumnsAndACellNamingNoPicture) {
    const Surface small(3, 2, PixelFormat::Xrgb8888);
    const Surface large(4, 2, PixelFormat::Xrgb8888);
    Surface target(8, 8, PixelFormat::Xrgb8888);
    const std::vector<const Surface*> twoSizes{&small, &large};
    const std::vector<const Surface*> one{&small};
    const std::vector<std::uint8_t> cells{0, 0, 0};
    EXPECT_THROW(target.DrawGrid(twoSizes, cells, 2), std::invalid_argument);
    EXPECT_THROW(target.DrawGrid(one, cells, 0), std::invalid_argument);
    EXPECT_THROW(target.DrawGrid(one, std::vector<std::uint8_t>{0, 1}, 2), std::out_of_range);
}

// Only Rgb555 stores NearWhite as it stores White, so only there does the key also match NearWhite
// and the pixel is left black.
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
        // The bit count in the message tells which case failed.
        EXPECT_EQ(source.ContainsKeyPixel(), transparent) << BitCountOf(format);
        Surface target(2, 1, format);
        target.Draw(source, 0, 0);
        EXPECT_EQ(target.PixelAt(0, 0) == Black, transparent) << BitCountOf(format);
    }
}

// A new surface reads black, so it has no white pixel. The scan result changes after Fill, and
// after ClearColorKey it is false even with white pixels present.
TEST(SurfaceColorKey, TheKeyScanFollowsChangesToTheSource) {
    Surface source(3, 3, PixelFormat::Xrgb8888);
    source.SetColorKey(White);
    EXPECT_FALSE(source.ContainsKeyPixel());
    source.Fill(White);
    EXPECT_TRUE(source.ContainsKeyPixel());
    source.ClearColorKey();
    EXPECT_FALSE(source.ContainsKeyPixel());
}

// The Rgb565 source still drops its key pixel in an Xrgb8888 target, and earth keeps the 565
// precision it was stored at.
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
            // Points outside the surface are skipped, so an area that runs past an edge can still
            // be scanned.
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
    // Measured with the same font settings TextOut uses next, so the box is where the text goes.
    const QSize box = canvas.TextExtent(QStringLiteral("Fps: 5"));
    canvas.TextOut(20, 10, QStringLiteral("Fps: 5"));
    canvas.Release();
    const QRect textBox(QPoint(20, 10), box);
    EXPECT_TRUE(AnyPixelOf(surface, White, textBox));
    // With a clear brush, the box holds both the text's white and the earth it was written over.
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
    // The default typeface at a pixel size without antialiasing, the way the canvas is expected to
    // render its font.
    QFont font;
    font.setPixelSize(pixels);
    font.setStyleStrategy(QFont::NoAntialias);
    return QFontMetrics(font).height();
}

TEST(SurfaceCanvasText, SolidBrushFillsOneLineOfTheTypefaceAtSixteenPixelsFor12Points) {
    // 12 points at 96 dots per inch are 16 pixels. The typeface a pixel smaller or larger has
    // another line height, so the box tells the size exactly.
    const int line = LineHeight(16);
    // If 15 or 17 pixels gave the same height, a matching box height would not show that 16 pixels
    // were used.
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
    // The solid brush reaches the box's last pixel, while the first pixels just below and just to
    // its right stay black.
    EXPECT_EQ(surface.PixelAt(box.width() - 1, line - 1), Gold);
    EXPECT_EQ(surface.PixelAt(0, line), Black);
    EXPECT_EQ(surface.PixelAt(box.width(), 0), Black);
}

// Stripes of gold, earth and near-white under the text, so a pixel it left or wrote wrongly
// shows.
QImage Stripes(int width, int height) {
    // Colour (x / 3 + y) % 3 gives three-pixel bands that shift by one each row; for example, (4,
    // 2) gives (1 + 2) % 3 = 0, gold.
    QImage image(width, height, QImage::Format_RGB32);
    const QRgb colours[] = {Gold, Earth, NearWhite};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, colours[(x / 3 + y) % 3]);
        }
    }
    return image;
}

TEST(SurfaceCanvasText, ClearBrushTextIsWhatQPainterWritesAlsoWhenTheLineComesAgain) {
    // One canvas writes the lines in turn, so a line kept from before that were shown for
    // another text, size, colour or place would show.
    struct Line {
        QString text;
        QPoint at;
        int points;
        QRgb colour;
    };
    // The same line repeated and then changed in text, place (partly off the left at −9), size and
    // colour, plus an empty text.
    const Line lines[] = {
        {"Fps: 5", {0, 0}, 12, White},
        {"Map: level01.qvl", {0, 16}, 12, White},
        {"Fps: 5", {0, 0}, 12, White},
        {"Fps: 4", {0, 0}, 12, White},
        {"Map: level01.qvl", {-9, 30}, 12, White},
        {"Map: level01.qvl", {60, 34}, 12, White},
        {"Fps: 5", {0, 0}, 9, White},
        {"Fps: 5", {2, 3}, 12, Gold},
        {"", {0, 0}, 12, White},
        {"Fps: 5", {0, 0}, 12, White},
    };
    for (PixelFormat format : AllFormats) {
        const Surface background = Surface::FromImage(Stripes(120, 44), format);
        Surface surface(120, 44, format);
        SurfaceCanvas& canvas = surface.Canvas();
        canvas.Brush.Style = BrushStyle::bsClear;
        for (const Line& line : lines) {
            // The background is drawn again before each line, so only the current line's text can
            // differ from it.
            surface.Draw(background, 0, 0);
            canvas.Font.Size = line.points;
            canvas.Font.Color = QColor(line.colour);
            canvas.TextOut(line.at.x(), line.at.y(), line.text);
            canvas.Release();

            // Both sides are converted to RGB32 so that images of every format compare the same
            // way.
            QImage expected = background.Image().convertToFormat(QImage::Format_RGB32);
            QFont font;
            // Points to pixels at 96 dots per inch: 12 × 96 / 72 = 16 and 9 × 96 / 72 = 12.
            font.setPixelSize(line.points * 96 / 72);
            font.setStyleStrategy(QFont::NoAntialias);
            QPainter painter(&expected);
            painter.setFont(font);
            // The pen colour goes through Stored, since the surface keeps the text colour only at
            // its format's precision.
            painter.setPen(QColor(Stored(format, line.colour)));
            // drawText places the baseline at the point, so adding the ascent puts the top of the
            // line at line.at.
            painter.drawText(line.at + QPoint(0, QFontMetrics(font).ascent()), line.text);
            painter.end();
            EXPECT_EQ(surface.Image().convertToFormat(QImage::Format_RGB32), expected)
                << BitCountOf(format) << " bits: \"" << line.text.toStdString() << "\" at "
                << line.at.x() << "," << line.at.y() << ", " << line.points << " points";
        }
    }
}

}  // namespace
}  // namespace gravlok
