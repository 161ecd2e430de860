#include "Frame.h"

#include "MapFileName.h"

namespace gravlok {

void ComposeMap(Surface& surface, const DXImageList& tiles, const MapCells& cells) {
    surface.Fill(qRgb(0, 0, 0));
    for (int row = 0; row < MapHeight; ++row) {
        for (int column = 0; column < MapWidth; ++column) {
            tiles.Draw(cells.At(row, column), surface, column * TilePixels, row * TilePixels, 0);
        }
    }
}

void DrawOverlay(Surface& surface, int frameRate, const std::string& currentMapPath) {
    SurfaceCanvas& canvas = surface.Canvas();
    canvas.Brush.Style = BrushStyle::bsClear;
    canvas.Font.Color = Qt::white;
    canvas.Font.Size = OverlayFontPoints;
    canvas.TextOut(0, FpsLineY, QStringLiteral("Fps: ") + QString::number(frameRate));
    canvas.TextOut(0, MapLineY,
                   QStringLiteral("Map: ") + QString::fromStdString(MapFileName(currentMapPath)));
    canvas.Release();
}

void DrawFrame(DXDraw& display, const DXImageList& tiles, const MapCells& cells, int frameRate,
               const std::string& currentMapPath) {
    if (!display.CanDraw()) {
        return;
    }
    ComposeMap(display.Surface(), tiles, cells);
    DrawOverlay(display.Surface(), frameRate, currentMapPath);
    display.Flip();
}

}  // namespace gravlok
