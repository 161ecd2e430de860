/*
 * Checks ChooseDisplayMode for a 640 × 480 × 24 request against lists of offered modes. Each case
 * pairs three DisplayModeFallback flags and an offered list with the mode expected, or
 * std::nullopt when none may be taken.
 */
#include "DisplayMode.h"

#include <gtest/gtest.h>

namespace gravlok {
namespace {

constexpr DisplayMode Requested{640, 480, 24};

struct Case {
    const char* what;
    DisplayModeFallback fallback;
    std::vector<DisplayMode> offered;
    std::optional<DisplayMode> chosen;
};

TEST(ChooseDisplayMode, TakesTheRequestedModeOrFallsBackAsTheFixedSettingsAllow) {
    // These flags allow another size of the same 4:3 ratio but neither another ratio nor another
    // bit count, as the first cases show.
    const DisplayModeFallback viewer{true, true, false};
    // In the second case 800 × 600 is 160 pixels wider than asked, against 320 for 320 × 240 and
    // 384 for 1024 × 768, so it is the nearest.
    const Case cases[] = {
        {"offered",
         viewer,
         {{320, 240, 24}, {640, 480, 24}, {800, 600, 24}},
         DisplayMode{640, 480, 24}},
        {"another 4:3 size, nearest",
         viewer,
         {{320, 240, 24}, {1024, 768, 24}, {800, 600, 24}},
         DisplayMode{800, 600, 24}},
        {"not another ratio", viewer, {{1280, 720, 24}}, std::nullopt},
        {"not another bit count", viewer, {{640, 480, 16}, {640, 480, 32}}, std::nullopt},
        {"no fallback with a fixed size", {true, true, true}, {{800, 600, 24}}, std::nullopt},
        {"another bit count when allowed, the size first",
         {false, true, true},
         {{640, 480, 16}, {640, 480, 32}},
         DisplayMode{640, 480, 32}},
        {"any ratio when allowed",
         {true, false, false},
         {{1280, 720, 24}, {320, 200, 16}},
         DisplayMode{1280, 720, 24}},
        {"nothing offered", viewer, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        // The case's what text names the failing case in the report.
        EXPECT_EQ(ChooseDisplayMode(Requested, c.fallback, c.offered), c.chosen) << c.what;
    }
}

}  // namespace
}  // namespace gravlok
