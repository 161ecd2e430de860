#pragma once

#include <QImage>
#include <QString>

#include "MapSheet.h"
#include "PixelBuffer.h"

namespace gravlok {

// One side of a comparison: its picture and the label under it.
struct SidePicture {
    const PixelBuffer& Picture;
    QString Label;
};

// The size of two pictures of the size side by side.
SheetSize SideBySideSize(SheetSize picture);

// The two pictures, of one size, next to each other, the left one first, laid out as a sheet of
// two maps is: SheetMargin pixels apart on the sheet's background, each with its label under
// it. Throws std::bad_alloc when the pixels cannot be had, and PngError.
QImage SideBySide(const SidePicture& left, const SidePicture& right);

}  // namespace gravlok
