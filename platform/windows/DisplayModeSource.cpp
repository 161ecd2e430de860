#include "DisplayModeSource.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace gravlok {
namespace {

// The sizes the display offers to emulate, as the classic display modes went.
constexpr DisplayMode CommonSizes[] = {
    {320, 200, 0},   {320, 240, 0},   {512, 384, 0},   {640, 400, 0},   {640, 480, 0},
    {800, 600, 0},   {1024, 768, 0},  {1152, 864, 0},  {1280, 720, 0},  {1280, 960, 0},
    {1280, 1024, 0}, {1600, 1200, 0}, {1920, 1080, 0}, {1920, 1200, 0}, {2560, 1440, 0},
};

QScreen* ScreenOf(const QWidget& widget) {
    QScreen* screen = widget.screen();
    return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

}  // namespace

int ScreenDisplayModeSource::DesktopBitCount(const QWidget& widget) const {
    const QScreen* screen = ScreenOf(widget);
    return screen != nullptr ? screen->depth() : 32;
}

std::vector<DisplayMode> ScreenDisplayModeSource::Modes(const QWidget& widget) const {
    const QScreen* screen = ScreenOf(widget);
    if (screen == nullptr) {
        return {};
    }
    const QSize size = screen->size();
    // A mode may have as many bits as the desktop; a 24-bit desktop stores pixels in 32 bits.
    const int depth = screen->depth();
    std::vector<int> bitCounts;
    for (int bits : {15, 16, 24, 32}) {
        if (bits <= std::max(depth, depth >= 24 ? 32 : depth)) {
            bitCounts.push_back(bits);
        }
    }
    std::vector<DisplayMode> modes;
    for (const DisplayMode& common : CommonSizes) {
        if (common.Width <= size.width() && common.Height <= size.height()) {
            for (int bits : bitCounts) {
                modes.push_back({common.Width, common.Height, bits});
            }
        }
    }
    return modes;
}

}  // namespace gravlok
