#include "Frame.h"

#include "MapFileName.h"

namespace gravlok {

void ComposeMap(Surface& surface, const DXImageList& tiles, const MapCells& cells) {
    surface.Fill(qRgb(0, 0, 0));
    for (int row = 0; row < MapHeight; ++row) {
        for (int column = 0; column < MapWidth; ++column) {
            const QPoint at = CellTopLeft(row, column);
            tiles.Draw(cells.At(row, column), surface, at.x(), at.y(), 0);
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

void ComposeFrame(Surface& surface, const DXImageList& tiles, const MapCells& cells, int frameRate,
                  const std::string& currentMapPath) {
    ComposeMap(surface, tiles, cells);
    DrawOverlay(surface, frameRate, currentMapPath);
}

}  // namespace gravlok
