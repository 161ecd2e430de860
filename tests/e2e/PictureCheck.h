#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

namespace gravlok::e2e {

// Where the overlay's two white lines ("Fps: …" at y 0, "Map: …" at y 16) may cover the map,
// in picture coordinates. Wide and tall enough for short map names in a 12-point face.
inline const QRect OverlayTextArea{0, 0, 300, 40};
inline const QRect OverlayFirstLine{0, 0, 300, 16};
inline const QRect OverlaySecondLine{0, 16, 300, 24};

// The result of laying an expected picture over part of a screenshot.
struct PictureDifference {
    int mismatches = 0;
    QString firstMismatch;  // where and what, for the failure message

    bool Same() const { return mismatches == 0; }
};

// Compares the expected picture, each of its pixels enlarged to scale × scale, with the
// screenshot at origin. Inside the overlay's text area (in picture coordinates) a pixel may
// also be white or any blend of the expected colour towards white, as text drawn over it is.
PictureDifference ComparePicture(const QImage& screenshot, QPoint origin, const QImage& expected,
                                 int scale = 1, QRect textArea = OverlayTextArea);

// True when some pixel of the area (in screenshot coordinates) is white.
bool HasWhite(const QImage& screenshot, QRect area);

// Counts the pixels of the area (in screenshot coordinates) that differ from the colour.
int CountOtherThan(const QImage& screenshot, QRect area, QRgb colour);

}  // namespace gravlok::e2e
