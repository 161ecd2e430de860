#pragma once

#include <QImage>
#include <QRgb>
#include <QSize>
#include <QString>
#include <vector>

namespace gravlok {

// The layout of a sheet: the pictures in rows of SheetColumns(count), SheetMargin pixels apart
// and from the edges, each with a strip SheetLabelHeight pixels high under it for its label.
inline constexpr int SheetMargin = 10;
inline constexpr int SheetLabelHeight = 24;
inline constexpr QRgb SheetBackground = qRgb(0x40, 0x40, 0x40);  // sets off a map's black edges

// One map on a sheet: its picture, null when it could not be drawn, and the line under it.
struct SheetEntry {
    QImage Picture;
    QString Label;
};

// As many columns as rows, or one more: a pack's overview stays near square.
int SheetColumns(int count);

// The entries' pictures, each `pictureSize`, on one sheet in the layout above; a label too wide
// for its strip loses its middle. A null image when the sheet's pixels cannot be had.
QImage DrawSheet(const std::vector<SheetEntry>& entries, QSize pictureSize);

}  // namespace gravlok
