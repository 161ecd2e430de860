/*
 * Compares screenshots with expected pictures, pixel by pixel and ignoring alpha. ComparePicture
 * enlarges each expected pixel to a scale×scale block and tolerates overlay text inside the text
 * area. HasWhite and CountOtherThan scan a clipped screenshot area.
 */
#include "PictureCheck.h"

namespace gravlok::e2e {

namespace {

// The text is drawn in white with smoothed edges: white, or lighter than the map in every channel.
bool CouldBeTextOver(QRgb actual, QRgb expected) {
    // White passes over any colour, and so does any smoothed edge that only lightens channels.
    return qRed(actual) >= qRed(expected) && qGreen(actual) >= qGreen(expected) &&
           qBlue(actual) >= qBlue(expected);
}

bool IsWhite(QRgb colour) {
    return (colour & 0xFFFFFF) == 0xFFFFFF;
}

QString Describe(QPoint at, QRgb actual, QRgb expected) {
    // Only RGB is shown, as six zero-padded hex digits; for example, 0xFF00FF00 prints as #00ff00.
    return QString("at (%1, %2) of the picture: #%3 where #%4 was expected")
        .arg(at.x())
        .arg(at.y())
        .arg(actual & 0xFFFFFF, 6, 16, QChar('0'))
        .arg(expected & 0xFFFFFF, 6, 16, QChar('0'));
}

}  // namespace

PictureDifference ComparePicture(const QImage& screenshot, QPoint origin, const QImage& expected,
                                 int scale, QRect textArea) {
    PictureDifference difference;
    // A 10×8 picture at scale 3 covers 30×24 screen pixels starting at origin.
    const QRect covered(origin, expected.size() * scale);
    if (!screenshot.rect().contains(covered)) {
        // Every pixel of the picture counts as mismatched when it does not fit on the screen.
        difference.mismatches = expected.width() * expected.height();
        difference.firstMismatch = "the picture's place lies outside the screen";
        return difference;
    }
    for (int y = 0; y < covered.height(); ++y) {
        for (int x = 0; x < covered.width(); ++x) {
            // Integer division maps a whole block to one pixel: at scale 3, x from 0 to 2 reads
            // picture column 0.
            const QPoint inPicture(x / scale, y / scale);
            const QRgb want = expected.pixel(inPicture) | 0xFF000000;
            // Both alphas are forced to opaque so that only colour is compared.
            const QRgb got = screenshot.pixel(origin + QPoint(x, y)) | 0xFF000000;
            // The text area is tested in picture coordinates, after the division by scale.
            if (got == want || (textArea.contains(inPicture) && CouldBeTextOver(got, want))) {
                continue;
            }
            // Every mismatch is counted, but only the first is described.
            if (difference.mismatches++ == 0) {
                difference.firstMismatch = Describe(inPicture, got, want);
            }
        }
    }
    return difference;
}

bool HasWhite(const QImage& screenshot, QRect area) {
    // Clipping to the screenshot avoids reading outside it; an area fully off-screen yields an
    // empty rectangle, so the loops do not run.
    const QRect inside = area & screenshot.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (IsWhite(screenshot.pixel(x, y))) {
                return true;
            }
        }
    }
    return false;
}

int CountOtherThan(const QImage& screenshot, QRect area, QRgb colour) {
    int count = 0;
    const QRect inside = area & screenshot.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            count += (screenshot.pixel(x, y) & 0xFFFFFF) != (colour & 0xFFFFFF) ? 1 : 0;
        }
    }
    return count;
}

}  // namespace gravlok::e2e
