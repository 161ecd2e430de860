#pragma once

#include <QImage>
#include <QString>

#include "FixtureMap.h"

namespace gravlok::e2e {

// What the viewer should show for a map, drawn by qvl2png (the same frame code, without a
// window) into a fresh grid on black.
class ExpectedPictures {
  public:
    // Works in the given directory, which must exist and stay out of the viewer's sight.
    explicit ExpectedPictures(QString workDirectory) : workDirectory_(std::move(workDirectory)) {}

    // Throws std::runtime_error when qvl2png fails or writes no picture.
    QImage Of(const FixtureMap& map);

  private:
    QString workDirectory_;
    int renders_ = 0;
};

}  // namespace gravlok::e2e
