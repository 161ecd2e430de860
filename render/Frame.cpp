#include "Frame.h"

#include <vector>

#include "MapFileName.h"

namespace gravlok {
namespace {

// Every tile as it shows over black, when each is prepared as one whole cell-sized picture in
// the format; nothing otherwise.
std::vector<const Surface*> TilesOverBlack(const DXImageList& tiles, PixelFormat format) {
    std::vector<const Surface*> pictures;
    if (!tiles.Prepared()) {
        return pictures;
    }
    for (const DXImageItem& item : tiles.Items) {
        const Surface& picture = item.SurfaceOverBlack();
        if (!item.WholePicture() || picture.Format() != format || picture.Width() != TilePixels ||
            picture.Height() != TilePixels) {
            return {};
        }
        pictures.push_back(&picture);
    }
    return pictures;
}

}  // namespace

void ComposeMap(Surface& surface, const DXImageList& tiles, const MapCells& cells) {
    constexpr QRgb Black = qRgb(0, 0, 0);
    const std::vector<const Surface*> pictures = TilesOverBlack(tiles, surface.Format());
    if (!pictures.empty()) {
        // The tiles cover the map's picture exactly: they are copied as they show over black,
        // and only the surface beyond the map is filled.
        surface.DrawGrid(pictures, cells.Cells(), MapWidth);
        surface.Fill(QRect(FrameWidth, 0, surface.Width() - FrameWidth, FrameHeight), Black);
        surface.Fill(QRect(0, FrameHeight, surface.Width(), surface.Height() - FrameHeight), Black);
        return;
    }
    surface.Fill(Black);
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
