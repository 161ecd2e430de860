#pragma once

#include <optional>
#include <vector>

namespace gravlok {

struct DisplayMode {
    int Width = 0;
    int Height = 0;
    int BitCount = 0;

    bool operator==(const DisplayMode&) const = default;
};

// Which settings of a requested mode may change when the screen does not offer it.
struct DisplayModeFallback {
    bool FixedBitCount = true;
    bool FixedRatio = true;
    bool FixedSize = false;
};

// The requested mode when offered; otherwise the offered mode nearest to it that keeps what the
// fallback fixes (bit count first, then the size nearest in area); nothing when none fits.
std::optional<DisplayMode> ChooseDisplayMode(const DisplayMode& requested,
                                             const DisplayModeFallback& fallback,
                                             const std::vector<DisplayMode>& offered);

}  // namespace gravlok
