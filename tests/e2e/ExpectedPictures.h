#pragma once

#include <QDir>
#include <QImage>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

#include "FixtureMap.h"

namespace gravlok::e2e {

// What the viewer should show for a map read into a fresh grid: its tiles on black drawn by
// qvl2png (the same frame code, without a window), or its whole frame drawn by the test program.
class ExpectedPictures {
  public:
    // Works in the given directory, which must exist and stay out of the viewer's sight.
    explicit ExpectedPictures(QString workDirectory) : workDirectory_(std::move(workDirectory)) {}

    // Throws std::runtime_error when qvl2png fails or writes no picture.
    QImage Of(const FixtureMap& map);
    // The same with qvl2png's overlay ("Fps: 0", "Map: " and the file name) for the map read
    // from a file of the given name.
    QImage WithOverlay(const FixtureMap& map, const QString& fileName);
    // The same drawn with qvl2png's other options (--marks, --grid, --scale N).
    QImage Drawn(const FixtureMap& map, const QStringList& options);
    // qvl2png's legend of the tiles. Throws std::runtime_error when qvl2png fails.
    QImage Legend();
    // The viewer's whole frame for the map read from a file of the given name into a fresh
    // grid, the overlay reading each of the frame rates: drawn by this test program (its main
    // hands DrawFramesSwitch to DrawFrames) through the viewer's frame code, text included, so a
    // screenshot must match it pixel for pixel. Throws std::runtime_error when drawing fails.
    std::map<int, QImage> FramesOf(const FixtureMap& map, const QString& fileName,
                                   const std::vector<int>& frameRates);

  private:
    // A fresh directory for one drawing, holding the map under the file name.
    QDir WriteMap(const FixtureMap& map, const QString& fileName);
    static QImage ReadPicture(const QString& path);
    QImage DrawnByQvl2png(const FixtureMap& map, const QString& fileName,
                          const QStringList& options);

    QString workDirectory_;
    int renders_ = 0;
};

}  // namespace gravlok::e2e
