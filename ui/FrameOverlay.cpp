/*
 * Composes one viewer frame: the map's tiles, then a white text overlay naming the frame rate and
 * the map's file name. It also packs every input that shapes that picture into bytes, so a caller
 * can compare two frames and skip one that would look the same.
 */
#include "FrameOverlay.h"

#include <QString>
#include <algorithm>
#include <array>

#include "Frame.h"
#include "MapFileName.h"

namespace gravlok {

void DrawOverlay(SurfaceCanvas& canvas, int frameRate, const std::string& currentMapPath) {
    // A clear brush draws the text with no box behind it, so the tiles show between the letters.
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
    ComposeMap(surface.Pixels(), tiles, cells);
    DrawOverlay(surface.Canvas(), frameRate, currentMapPath);
}

std::vector<std::uint8_t> FrameInputs(int width, int height, const MapCells& cells, int frameRate,
                                      const std::string& currentMapPath) {
    // Only the file name appears on screen, so two paths with the same name give equal bytes.
    const std::string name = MapFileName(currentMapPath);
    const std::array<int, 3> numbers{width, height, frameRate};
    // The raw bytes of the three ints come first, then one byte per cell, then the name's
    // characters. With 4-byte ints, a 3-byte name adds 12 + cells + 3 bytes.
    std::vector<std::uint8_t> bytes(sizeof numbers + cells.Cells().size() + name.size());
    auto out = bytes.begin();
    out = std::copy_n(reinterpret_cast<const std::uint8_t*>(numbers.data()), sizeof numbers, out);
    out = std::copy(cells.Cells().begin(), cells.Cells().end(), out);
    std::copy(name.begin(), name.end(), out);
    return bytes;
}

}  // namespace gravlok
