/*
 * Tests text written on a Surface through its SurfaceCanvas: font size in points, colour and brush
 * style are set on the canvas, and TextOut writes. The checks compare against the background
 * outside the text box and against the line height of the default typeface without antialiasing.
 * They also compare pixel by pixel with QPainter writing the same text on the same background.
 * Most tests call Release before reading pixels; the last moves surfaces and expects the canvas to
 * follow the pixels.
 */
#include "SurfaceCanvas.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "ImageView.h"
#include "Surface.h"

namespace gravlok {
namespace {

constexpr QRgb Black = qRgb(0, 0, 0);
constexpr QRgb White = qRgb(255, 255, 255);
constexpr QRgb NearWhite = qRgb(255, 248, 255);
constexpr QRgb Earth = qRgb(64, 39, 0);
constexpr QRgb Gold = qRgb(255, 199, 0);

// Pixels off the surface are skipped, so the area may reach past its edges.
bool AnyPixelOf(const Surface& surface, QRgb colour, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (surface.Pixels().Rect().Contains(x, y) && surface.Pixels().At(x, y) == colour) {
                return true;
            }
        }
    }
    return false;
}

TEST(SurfaceCanvasText, ClearBrushWritesOnlyTheTextInsideItsBox) {
    Surface surface(200, 60);
    surface.Pixels().Fill(Earth);
    SurfaceCanvas& canvas = surface.Canvas();
    canvas.Brush.Style = BrushStyle::bsClear;
    canvas.Font.Color = Qt::white;
    canvas.Font.Size = 12;
    // Taken before writing, the extent is the box the text may touch.
    const QSize box = canvas.TextExtent(QStringLiteral("Fps: 5"));
    canvas.TextOut(20, 10, QStringLiteral("Fps: 5"));
    canvas.Release();
    const QRect textBox(QPoint(20, 10), box);
    EXPECT_TRUE(AnyPixelOf(surface, White, textBox));
    // Some earth inside the box shows the clear brush did not paint the box; every pixel outside
    // must stay earth.
    EXPECT_TRUE(AnyPixelOf(surface, Earth, textBox)) << "the clear brush leaves the background";
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 200; ++x) {
            if (!textBox.contains(x, y)) {
                ASSERT_EQ(surface.Pixels().At(x, y), Earth) << x << "," << y;
            }
        }
    }
}

// One line of the default typeface at the pixel size, as the canvas writes it.
int LineHeight(int pixels) {
    // Default font at an exact pixel size without antialiasing, so heights compare exactly.
    QFont font;
    font.setPixelSize(pixels);
    font.setStyleStrategy(QFont::NoAntialias);
    return QFontMetrics(font).height();
}

TEST(SurfaceCanvasText, SolidBrushFillsOneLineOfTheTypefaceAtSixteenPixelsFor12Points) {
    // 12 points at 96 dots per inch are 16 pixels. The typeface a pixel smaller or larger has
    // another line height, so the box tells the size exactly.
    const int line = LineHeight(16);
    // If a neighbouring size had the same height, the check below could not tell 16 pixels from 15
    // or 17.
    ASSERT_NE(LineHeight(15), line);
    ASSERT_NE(LineHeight(17), line);
    Surface surface(200, 60);
    SurfaceCanvas& canvas = surface.Canvas();
    canvas.Brush.Style = BrushStyle::bsSolid;
    canvas.Brush.Color = QColor(Gold);
    canvas.Font.Size = 12;
    const QSize box = canvas.TextExtent(QStringLiteral("Map: x"));
    EXPECT_EQ(box.height(), line);
    canvas.TextOut(0, 0, QStringLiteral("Map: x"));
    canvas.Release();
    // The box's bottom-right pixel is gold and the pixels just below and just right stay black, so
    // the solid brush fills exactly the text extent.
    EXPECT_EQ(surface.Pixels().At(box.width() - 1, line - 1), Gold);
    EXPECT_EQ(surface.Pixels().At(0, line), Black);
    EXPECT_EQ(surface.Pixels().At(box.width(), 0), Black);
}

// Stripes of gold, earth and near-white under the text, so a pixel it left or wrote wrongly
// shows.
QImage Stripes(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    const QRgb colours[] = {Gold, Earth, NearWhite};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // (x / 3 + y) % 3 gives 3-pixel stripes shifted one colour per row, so each row and
            // column holds all three colours.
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
    // Repeats, the line moved to -9 and to 60, the smaller size, the gold colour and the empty
    // text each follow a different line, so anything reused from the line before would show.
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
    const QImage background = Stripes(120, 44);
    Surface surface(120, 44);
    SurfaceCanvas& canvas = surface.Canvas();
    canvas.Brush.Style = BrushStyle::bsClear;
    for (const Line& line : lines) {
        // The stripes are redrawn before each line, so only that line's text can differ from the
        // background.
        ImageView(surface.Pixels()).fill(Qt::black);
        {
            QImage view = ImageView(surface.Pixels());
            QPainter(&view).drawImage(0, 0, background);
        }
        canvas.Font.Size = line.points;
        canvas.Font.Color = QColor(line.colour);
        canvas.TextOut(line.at.x(), line.at.y(), line.text);
        canvas.Release();

        QImage expected = background;
        QFont font;
        // Points to pixels at 96 per inch: 12 × 96 / 72 = 16, and 9 points give 12.
        font.setPixelSize(line.points * 96 / 72);
        font.setStyleStrategy(QFont::NoAntialias);
        QPainter painter(&expected);
        painter.setFont(font);
        painter.setPen(QColor(line.colour));
        // drawText takes the baseline, so the place moves down by the ascent to put the line's top
        // where TextOut puts it.
        painter.drawText(line.at + QPoint(0, QFontMetrics(font).ascent()), line.text);
        painter.end();
        EXPECT_EQ(surface.Image(), expected)
            << "\"" << line.text.toStdString() << "\" at " << line.at.x() << "," << line.at.y()
            << ", " << line.points << " points";
    }
}

TEST(SurfaceCanvasText, AMovedSurfaceKeepsItsCanvasWritingOnItsOwnPixels) {
    Surface first(80, 30);
    first.Canvas().Font.Color = Qt::white;
    first.Canvas().Brush.Style = BrushStyle::bsClear;
    first.Canvas().TextOut(0, 0, QStringLiteral("Fps: 5"));
    // The canvas was used before the move; afterwards it is expected to write into moved's pixels.
    Surface moved = std::move(first);
    moved.Pixels().Fill(Black);
    moved.Canvas().TextOut(0, 0, QStringLiteral("Fps: 5"));
    EXPECT_TRUE(AnyPixelOf(moved, White, QRect(0, 0, 80, 30)));
    Surface again(10, 10);
    // Move assignment over a 10 × 10 surface takes the 80 × 30 pixels, and the check spans all of
    // them.
    again = std::move(moved);
    again.Pixels().Fill(Black);
    again.Canvas().TextOut(0, 0, QStringLiteral("Fps: 5"));
    EXPECT_TRUE(AnyPixelOf(again, White, QRect(0, 0, 80, 30)));
}

}  // namespace
}  // namespace gravlok
