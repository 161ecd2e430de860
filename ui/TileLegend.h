#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSize>

#include "DXImageList.h"

namespace gravlok {

// The 62 tiles in index order, each drawn LegendScale times its size beside its index, its code
// byte and its name, in columns under a line saying what every other byte shows; what the
// viewer's legend window shows and qvl2png --legend writes. Needs a Qt Gui application.

inline constexpr int LegendScale = 3;
inline constexpr int LegendColumns = 2;

// The legend's whole size in pixels.
QSize LegendSize();
// Where tile `index`'s picture lies in the legend.
QRect LegendTileRect(int index);
// Draws the legend with its top-left corner at the painter's origin, from the tiles as they show
// over black. Throws std::out_of_range when the list has fewer than 62 items, and draws nothing
// of a tile whose surface is not prepared.
void DrawLegend(QPainter& painter, const DXImageList& tiles);
// The legend as a picture, on white. Throws what DrawLegend throws.
QImage LegendPicture(const DXImageList& tiles);

}  // namespace gravlok
