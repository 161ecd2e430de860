// One frame's composition beside a bare fill of the same surface (its floor) and beside the
// same 2,880 tiles drawn with QPainter (what our blitter replaces).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>

#include "DXDraw.h"
#include "Frame.h"
#include "MapCells.h"
#include "OffscreenFrame.h"
#include "Tileset.h"

namespace {

struct Viewer {
    Viewer() {
        for (std::size_t i = 0; i < gravlok::MapCellCount; ++i) {
            cells.SetIndex(i, static_cast<gravlok::TileIndex>(i * 7 % gravlok::TileCount));
        }
    }
    gravlok::OffscreenFrame frame;
    gravlok::MapCells cells;
};

Viewer& TheViewer() {
    static Viewer viewer;
    return viewer;
}

void BM_ComposeFrame(benchmark::State& state) {
    Viewer& viewer = TheViewer();
    for (auto _ : state) {
        gravlok::ComposeMap(viewer.frame.Picture, viewer.frame.Tiles, viewer.cells);
        gravlok::DrawOverlay(viewer.frame.Picture, 5, "/home/ann/maps/level01.qvl");
        benchmark::DoNotOptimize(viewer.frame.Picture.Image().constBits());
    }
}
BENCHMARK(BM_ComposeFrame);

void BM_FillSurface(benchmark::State& state) {
    Viewer& viewer = TheViewer();
    for (auto _ : state) {
        viewer.frame.Picture.Fill(qRgb(0, 0, 0));
        benchmark::DoNotOptimize(viewer.frame.Picture.Image().constBits());
    }
}
BENCHMARK(BM_FillSurface);

void BM_ComposeFrameQPainter(benchmark::State& state) {
    Viewer& viewer = TheViewer();
    QImage target(gravlok::FrameWidth, gravlok::FrameHeight, QImage::Format_RGB32);
    std::vector<QImage> tiles;
    for (const gravlok::DXImageItem& item : viewer.frame.Tiles.Items) {
        tiles.push_back(item.PreparedSurface().Image().convertToFormat(QImage::Format_RGB32));
    }
    for (auto _ : state) {
        target.fill(Qt::black);
        QPainter painter(&target);
        for (int row = 0; row < gravlok::MapHeight; ++row) {
            for (int column = 0; column < gravlok::MapWidth; ++column) {
                painter.drawImage(gravlok::CellTopLeft(row, column),
                                  tiles[viewer.cells.At(row, column)]);
            }
        }
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_ComposeFrameQPainter);

// A frame drawn and shown in a viewer-like window of the given size, as the frame timer does it,
// beside the same in the viewer's own 640 × 480 (the first): the display's share of time and
// memory stays that of the largest screen however large the window is made. The window's own
// backing store is Qt's and grows with it regardless.
void BM_ShowFrameInWindow(benchmark::State& state) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QWidget;
    bar->setFixedHeight(30);
    layout->addWidget(bar);
    auto* display = new gravlok::DXDraw;
    layout->addWidget(display, 1);
    gravlok::DXImageList tiles;
    gravlok::LoadTileset(tiles);
    window.resize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    window.show();
    QCoreApplication::processEvents();
    display->Initialize();
    tiles.PrepareSurfaces(display->SurfacePixelFormat());
    const gravlok::MapCells cells;
    for (auto _ : state) {
        gravlok::ComposeFrame(display->Surface(), tiles, cells, 5, "/home/ann/maps/level01.qvl");
        display->Flip();
        QCoreApplication::processEvents();
    }
    const auto megabytes = [](const QImage& image) {
        return static_cast<double>(image.sizeInBytes()) / (1 << 20);
    };
    state.counters["display_MB"] =
        megabytes(display->Surface().Image()) + megabytes(display->PresentedFrame());
}
BENCHMARK(BM_ShowFrameInWindow)->Args({640, 480})->Args({7680, 4320});

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
