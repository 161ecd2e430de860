/*
 * Picks a display mode from those offered: an exact match wins at once, otherwise each mode the
 * fallback allows is ranked by a tuple compared element by element.
 */
#include "DisplayMode.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

namespace gravlok {
namespace {

bool Allowed(const DisplayMode& requested, const DisplayModeFallback& fallback,
             const DisplayMode& mode) {
    if (fallback.FixedBitCount && mode.BitCount != requested.BitCount) {
        return false;
    }
    if (fallback.FixedSize && (mode.Width != requested.Width || mode.Height != requested.Height)) {
        return false;
    }
    // Same ratio when the cross products match: for 800x600, 1024x768 passes since 1024*600 and
    // 768*800 are both 614400; widened to long long against overflow.
    if (fallback.FixedRatio && static_cast<long long>(mode.Width) * requested.Height !=
                                   static_cast<long long>(mode.Height) * requested.Width) {
        return false;
    }
    return true;
}

// Smaller is nearer: the same bit count first, then the area nearest to the requested one,
// then the larger of two equally near sizes, then the higher bit count.
auto Distance(const DisplayMode& requested, const DisplayMode& mode) {
    const long long requestedArea = static_cast<long long>(requested.Width) * requested.Height;
    const long long area = static_cast<long long>(mode.Width) * mode.Height;
    // Requested 800x600 (area 480000): 640x480 is 172800 away and 1024x768 is 306432, so 640x480
    // wins; false sorts before true.
    return std::make_tuple(mode.BitCount != requested.BitCount, std::llabs(area - requestedArea),
                           -area, -mode.BitCount);
}

}  // namespace

std::optional<DisplayMode> ChooseDisplayMode(const DisplayMode& requested,
                                             const DisplayModeFallback& fallback,
                                             const std::vector<DisplayMode>& offered) {
    std::optional<DisplayMode> best;
    for (const DisplayMode& mode : offered) {
        if (mode == requested) {
            return mode;
        }
        // Only a strictly nearer mode replaces the best, so among equals the first offered stays;
        // an empty list gives nothing.
        if (Allowed(requested, fallback, mode) &&
            (!best || Distance(requested, mode) < Distance(requested, *best))) {
            best = mode;
        }
    }
    return best;
}

}  // namespace gravlok
