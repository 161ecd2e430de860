// One frame's composition beside a bare fill of the same surface (its floor) and beside the same
// frame, 2,880 tiles and the two text lines, drawn with QPainter (what our blitter replaces).
// The ratios are printed at the end.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "DXDraw.h"
#include "DXForm.h"
#include "DisplayModeSource.h"
#include "FindingMarks.h"
#include "Frame.h"
#include "FrameOverlay.h"
#include "GridLines.h"
#include "ImageView.h"
#include "MapCells.h"
#include "MapFileName.h"
#include "OffscreenFrame.h"
#include "RatioReporter.h"
#include "Surface.h"
#include "Tileset.h"

namespace {

constexpr int FrameRate = 5;
constexpr const char* MapPath = "/home/ann/maps/level01.qvl";

struct Viewer {
    Viewer() {
        for (std::size_t i = 0; i < gravlok::MapCellCount; ++i) {
            cells.SetIndex(i, static_cast<gravlok::TileIndex>(i * 7 % gravlok::TileCount));
        }
    }
    gravlok::OffscreenFrame frame;
    gravlok::Surface surface{gravlok::FrameWidth, gravlok::FrameHeight};
    gravlok::MapCells cells;
};

Viewer& TheViewer() {
    static Viewer viewer;
    return viewer;
}

void BM_ComposeFrame(benchmark::State& state) {
    Viewer& viewer = TheViewer();
    for (auto _ : state) {
        gravlok::ComposeFrame(viewer.surface, viewer.frame.Tiles, viewer.cells, FrameRate, MapPath);
        benchmark::DoNotOptimize(viewer.surface.Pixels().Data());
    }
}
BENCHMARK(BM_ComposeFrame);

// The frame's parts alone.
void BM_ComposeMap(benchmark::State& state) {
    Viewer& viewer = TheViewer();
    for (auto _ : state) {
        gravlok::ComposeMap(viewer.frame.Picture, viewer.frame.Tiles, viewer.cells);
        benchmark::DoNotOptimize(viewer.frame.Picture.Data());
    }
}
BENCHMARK(BM_ComposeMap);

void BM_DrawOverlay(benchmark::State& state) {
    Viewer& viewer = TheViewer();
    for (auto _ : state) {
        gravlok::DrawOverlay(viewer.surface.Canvas(), FrameRate, MapPath);
        benchmark::DoNotOptimize(viewer.surface.Pixels().Data());
    }
}
BENCHMARK(BM_DrawOverlay);

// What the grid and the marks add to a frame where a designer turned them on; the marks of a
// map with a finding in every tenth cell.
void BM_DrawGrid(benchmark::State& state) {
    Viewer& viewer = TheViewer();
    for (auto _ : state) {
        gravlok::DrawGrid(viewer.surface.Pixels());
        benchmark::DoNotOptimize(viewer.surface.Pixels().Data());
    }
}
BENCHMARK(BM_DrawGrid);

void BM_DrawMarks(benchmark::State& state) {
    Viewer& viewer = TheViewer();
    std::vector<gravlok::MapFinding> findings;
    for (int cell = 0; cell < static_cast<int>(gravlok::MapCellCount); cell += 10) {
        const int row = cell / gravlok::MapWidth;
        const int column = cell % gravlok::MapWidth;
        findings.push_back({row, column, "", {row, column, 1, 1}});
    }
    for (auto _ : state) {
        gravlok::DrawMarks(viewer.surface.Pixels(), findings);
        benchmark::DoNotOptimize(viewer.surface.Pixels().Data());
    }
}
BENCHMARK(BM_DrawMarks);

void BM_FillSurface(benchmark::State& state) {
    Viewer& viewer = TheViewer();
    for (auto _ : state) {
        viewer.frame.Picture.Fill(gravlok::Black);
        benchmark::DoNotOptimize(viewer.frame.Picture.Data());
    }
}
BENCHMARK(BM_FillSurface);

// The same fill as a plain loop of 16-byte stores: the anchor the frame was first measured
// against, before the fill took the C library's wider stores.
void BM_FillByLoop(benchmark::State& state) {
    QImage image(gravlok::FrameWidth, gravlok::FrameHeight, QImage::Format_RGB32);
    auto* pixels = reinterpret_cast<std::uint32_t*>(image.bits());
    const auto count = static_cast<std::size_t>(image.width()) * image.height();
    for (auto _ : state) {
        std::fill_n(pixels, count, 0xFF000000u);
        benchmark::DoNotOptimize(pixels);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillByLoop);

// The same frame as QPainter alone would draw it: black, the tiles, the two lines in the
// overlay's font (the tiles have no pixel of their key in 32 bits, so they are drawn whole).
void BM_ComposeFrameQPainter(benchmark::State& state) {
    Viewer& viewer = TheViewer();
    QImage target(gravlok::FrameWidth, gravlok::FrameHeight, QImage::Format_RGB32);
    std::vector<QImage> tiles;
    for (const gravlok::DXImageItem& item : viewer.frame.Tiles.Items) {
        tiles.push_back(gravlok::ImageView(item.PreparedPicture()).copy());
    }
    QFont font;
    font.setPixelSize(16);
    font.setStyleStrategy(QFont::NoAntialias);
    const int ascent = QFontMetrics(font).ascent();
    const QString name = QString::fromStdString(gravlok::MapFileName(MapPath));
    for (auto _ : state) {
        target.fill(Qt::black);
        QPainter painter(&target);
        for (int row = 0; row < gravlok::MapHeight; ++row) {
            for (int column = 0; column < gravlok::MapWidth; ++column) {
                const gravlok::PicturePoint at = gravlok::CellTopLeft(row, column);
                painter.drawImage(QPoint(at.X, at.Y), tiles[viewer.cells.At(row, column)]);
            }
        }
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QPoint(0, gravlok::FpsLineY + ascent),
                         QStringLiteral("Fps: ") + QString::number(FrameRate));
        painter.drawText(QPoint(0, gravlok::MapLineY + ascent), QStringLiteral("Map: ") + name);
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_ComposeFrameQPainter);

// A display widget in a viewer-like window of the given size.
struct ShownDisplay {
    ShownDisplay(int width, int height) {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* bar = new QWidget;
        bar->setFixedHeight(30);
        layout->addWidget(bar);
        display = new gravlok::DXDraw;
        layout->addWidget(display, 1);
        gravlok::LoadTileset(tiles);
        window.resize(width, height);
        window.show();
        QCoreApplication::processEvents();
        display->Initialize();
        tiles.PrepareSurfaces(display->SurfacePixelFormat());
    }
    // As a tick does it: the frame composed and shown, unless its inputs are the last one's.
    void ComposeAndFlip() {
        gravlok::Surface& surface = display->Surface();
        gravlok::ComposeFrame(surface, tiles, cells, FrameRate, MapPath);
        display->Flip(
            gravlok::FrameInputs(surface.Width(), surface.Height(), cells, FrameRate, MapPath));
    }

    QWidget window;
    gravlok::DXDraw* display = nullptr;
    gravlok::DXImageList tiles;
    gravlok::MapCells cells;
};

// A frame composed on the viewer's 640 × 480 display surface and handed to the screen with
// Flip(), the events left unprocessed: what a tick costs while the map and the rate stay.
void BM_ComposeFrameAndFlip(benchmark::State& state) {
    ShownDisplay shown(640, 510);
    for (auto _ : state) {
        shown.ComposeAndFlip();
    }
}
BENCHMARK(BM_ComposeFrameAndFlip);

// A frame drawn and shown in a viewer-like window of the given size, as the frame timer does it,
// beside the same in the viewer's own 640 × 480 (the first): the display's share of time and
// memory stays that of the largest screen however large the window is made. The window's own
// backing store is Qt's and grows with it regardless.
void BM_ShowFrameInWindow(benchmark::State& state) {
    ShownDisplay shown(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        // A cell that changes every frame, so that each one is shown.
        shown.cells.SetIndex(0, static_cast<gravlok::TileIndex>(state.iterations() % 2));
        shown.ComposeAndFlip();
        QCoreApplication::processEvents();
    }
    const gravlok::Surface& surface = shown.display->Surface();
    state.counters["display_MB"] =
        static_cast<double>(surface.Pixels().BytesPerLine()) * surface.Height() / (1 << 20);
}
BENCHMARK(BM_ShowFrameInWindow)->Args({640, 510})->Args({7680, 4320});

// A screen that offers one mode: the picture's size, so full screen shows it at a whole scale.
class OneModeScreen : public gravlok::DisplayModeSource {
  public:
    explicit OneModeScreen(QSize size) : size_(size) {}
    std::vector<gravlok::DisplayMode> Modes(const QWidget&) const override {
        return {{size_.width(), size_.height(), 32}};
    }
    int DesktopBitCount(const QWidget&) const override { return 32; }

  private:
    QSize size_;
};

// The screen's size and the picture shown full screen on it at the scale.
QSize ScaledPictureSize(int scale) {
    return QGuiApplication::primaryScreen()->size() / scale;
}

// A frame that changed everywhere, presented in full screen at the scale (the argument) and
// painted: the same screenful of pixels at every scale.
void BM_PresentFullScreen(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    const QSize picture = ScaledPictureSize(scale);
    // The display fills a form of its own, which takes the screen when the display asks.
    gravlok::DXForm window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* shown = new gravlok::DXDraw;
    layout->addWidget(shown);
    window.SetDisplay(shown);
    gravlok::DXDraw& display = *shown;
    display.SetDisplayModeSource(std::make_shared<OneModeScreen>(picture));
    display.Display() = {picture.width(), picture.height(), 32};
    display.DisplayFallback().FixedSize = true;
    display.SetOptions(gravlok::doFullScreen);
    window.show();
    display.Initialize();
    display.Flip();
    const QSize screen = QGuiApplication::primaryScreen()->size();
    for (int pass = 0; pass < 100 && display.size() != screen; ++pass) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    if (display.PresentationScale() != scale) {
        state.SkipWithError("the screen does not give the scale");
        return;
    }
    QRgb colour = 0;
    for (auto _ : state) {
        display.Surface().Pixels().Fill(colour++);
        display.Flip();
        display.repaint();
    }
}
BENCHMARK(BM_PresentFullScreen)->Arg(1)->Arg(2)->Arg(4);

// The same with QPainter's own scaling of the picture onto a screen-sized image.
void BM_PresentFullScreenQPainter(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    const QSize picture = ScaledPictureSize(scale);
    QImage screen(QGuiApplication::primaryScreen()->size(), QImage::Format_RGB32);
    QImage frame(picture, QImage::Format_RGB32);
    QRgb colour = 0;
    for (auto _ : state) {
        frame.fill(colour++);
        QPainter painter(&screen);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(QRect(QPoint(0, 0), picture * scale), frame);
        painter.end();
        benchmark::DoNotOptimize(screen.constBits());
    }
}
BENCHMARK(BM_PresentFullScreenQPainter)->Arg(1)->Arg(2)->Arg(4);

// Each figure with the anchor it is read against.
const gravlok::BenchRatio Ratios[] = {
    {"BM_ComposeFrame", "BM_FillSurface"},
    {"BM_ComposeFrame", "BM_FillByLoop"},
    {"BM_FillSurface", "BM_FillByLoop"},
    {"BM_ComposeMap", "BM_FillSurface"},
    {"BM_DrawOverlay", "BM_FillSurface"},
    {"BM_DrawGrid", "BM_ComposeFrame"},
    {"BM_DrawMarks", "BM_ComposeFrame"},
    {"BM_ComposeFrameQPainter", "BM_ComposeFrame"},
    {"BM_ComposeFrameAndFlip", "BM_ComposeFrame"},
    {"BM_ShowFrameInWindow/640/510", "BM_ComposeFrame"},
    {"BM_ShowFrameInWindow/7680/4320", "BM_ShowFrameInWindow/640/510"},
    {"BM_PresentFullScreen/2", "BM_PresentFullScreen/1"},
    {"BM_PresentFullScreen/4", "BM_PresentFullScreen/1"},
    {"BM_PresentFullScreenQPainter/2", "BM_PresentFullScreen/2"},
    {"BM_PresentFullScreenQPainter/4", "BM_PresentFullScreen/4"},
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    return gravlok::RunBenchmarksWithRatios(argc, argv, Ratios);
}
