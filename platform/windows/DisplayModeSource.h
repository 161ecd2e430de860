#pragma once

#include <vector>

#include "DisplayMode.h"

class QWidget;

namespace gravlok {

// What the screen a widget is on can offer: the full-screen modes the display can emulate there,
// and the desktop's own bits per pixel.
class DisplayModeSource {
  public:
    virtual ~DisplayModeSource() = default;
    virtual std::vector<DisplayMode> Modes(const QWidget& widget) const = 0;
    virtual int DesktopBitCount(const QWidget& widget) const = 0;
};

// The widget's QScreen: the common mode sizes that fit on it, at the bit counts its depth allows.
class ScreenDisplayModeSource : public DisplayModeSource {
  public:
    std::vector<DisplayMode> Modes(const QWidget& widget) const override;
    int DesktopBitCount(const QWidget& widget) const override;
};

}  // namespace gravlok
