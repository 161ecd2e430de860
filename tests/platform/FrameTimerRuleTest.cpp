/*
 * Tests FrameTimerRule on a fake millisecond clock. The fixture hands the rule a lambda that
 * returns its now field and sets a 200 ms interval. It records each tick's lag and the frame rate
 * seen inside the tick, and logs activation events as "A" and "D". Run advances now and calls Poll
 * after each step, like an idle loop, so tick times, rate counting, lag counts and pausing can be
 * traced by exact times. FramesPerSecond, the rounding behind the rate, is tested alone.
 */
#include "FrameTimerRule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gravlok {
namespace {

// A frame timer on a clock the test moves, polled as often as an idle loop would.
struct TimerOnFakeClock : testing::Test {
    // The clock reads now at each call, so moving now between polls is all a test needs to do.
    TimerOnFakeClock() : rule([this] { return now; }) {
        rule.SetInterval(200);
        rule.OnTimer = [this](int lag) {
            lags.push_back(lag);
            rates.push_back(rule.FrameRate());
        };
        rule.OnActivate = [this] { events += "A"; };
        rule.OnDeactivate = [this] { events += "D"; };
        // Enabled last, after the handlers are set, so the first period starts at 10 000.
        rule.SetEnabled(true);
    }
    // Moves the clock forward by `ms` one millisecond at a time, polling at every step.
    void Run(std::int64_t ms, std::int64_t stepMs = 1) {
        // The clock only stops at multiples of stepMs, which is how a slow loop is modelled.
        for (std::int64_t end = now + ms; now < end;) {
            now += stepMs;
            rule.Poll();
        }
    }

    std::int64_t now = 10'000;
    FrameTimerRule rule;
    std::vector<int> lags;
    std::vector<int> rates;
    std::string events;
};

TEST_F(TimerOnFakeClock, FiveTicksASecondReadFiveAfterTheFirstSecondAndZeroBefore) {
    // Polls at 10 001 to 10 999 see ticks at 10 200, 10 400, 10 600 and 10 800; no full second has
    // passed, so the rate is 0. The poll at 11 000 brings the fifth tick and the first rate, 5.
    Run(999);
    EXPECT_EQ(lags.size(), 4u);
    EXPECT_EQ(rule.FrameRate(), 0);
    Run(1);
    EXPECT_EQ(rule.FrameRate(), 5);
    Run(3000);
    EXPECT_EQ(rule.FrameRate(), 5);
    EXPECT_EQ(rates.back(), 5) << "the rate is measured before the tick handler runs";
    for (int lag : lags) {
        EXPECT_EQ(lag, 1);
    }
}

TEST_F(TimerOnFakeClock, ASlowLoopReadsFour) {
    // A loop that gets to the clock only every 125 ms ticks every 250 ms.
    Run(5000, 125);
    EXPECT_EQ(rule.FrameRate(), 4);
}

TEST_F(TimerOnFakeClock, LagCountIsTheElapsedTimeInIntervalsAtLeastOne) {
    Run(200);
    // Last tick at 10 200; at 10 850, 650 ms are 3.25 intervals, giving lag 3.
    now += 650;
    rule.Poll();
    EXPECT_EQ(lags, (std::vector<int>{1, 3}));
}

TEST(FramesPerSecond, RoundsHalvesToTheEvenNeighbour) {
    // The rate is count × 1000 / span with halves rounded to even: 5 in 2000 ms is 2.5 → 2, 11 in
    // 2000 is 5.5 → 6, 6 in 1400 is 4.29 → 4.
    const std::tuple<int, std::int64_t, int> cases[] = {
        {5, 1000, 5},
        {5, 2000, 2} /* 2.5 */,
        {11, 2000, 6} /* 5.5 */,
        {7, 2000, 4} /* 3.5 */,
        {9, 2000, 4} /* 4.5 */,
        {6, 1400, 4} /* 4.29 */,
        {6, 1100, 5} /* 5.45 */,
        {13, 1000, 13},
    };
    for (auto [count, span, rate] : cases) {
        EXPECT_EQ(FramesPerSecond(count, span), rate) << count << " in " << span;
    }
}

TEST_F(TimerOnFakeClock, NothingTicksWhileInactiveAndTheCounterOutlivesThePause) {
    Run(900);  // four frames counted, no rate yet
    ASSERT_EQ(lags.size(), 4u);
    // Deactivated at 10 900 with four frames counted.
    rule.SetApplicationActive(false);
    Run(10'000);
    EXPECT_EQ(lags.size(), 4u);
    EXPECT_EQ(rule.FrameRate(), 0);
    rule.SetApplicationActive(true);
    // Both times restart now: the first tick comes 200 ms later, and the first second counts
    // the four frames from before the pause as well.
    Run(199);
    EXPECT_EQ(lags.size(), 4u);
    // Resumed at 20 900: ticks follow at 21 100 through 21 900, five more, and at 21 900, one
    // second after the resume, the rate counts all nine.
    Run(801);
    EXPECT_EQ(lags.size(), 9u);
    EXPECT_EQ(rule.FrameRate(), 9);
    EXPECT_EQ(events, "DA");
}

TEST_F(TimerOnFakeClock, ActivationEventsRunBeforeThePauseAndTheResume) {
    bool runningInDeactivate = false;
    bool runningInActivate = true;
    // Each handler records whether the rule was running as it ran: still running during
    // deactivation, not yet running during activation.
    rule.OnDeactivate = [&] { runningInDeactivate = rule.Running(); };
    rule.OnActivate = [&] { runningInActivate = rule.Running(); };
    rule.SetApplicationActive(false);
    EXPECT_TRUE(runningInDeactivate);
    rule.SetApplicationActive(true);
    EXPECT_FALSE(runningInActivate);
    EXPECT_TRUE(rule.Running());
}

TEST_F(TimerOnFakeClock, AnActivationWhileActiveRunsItsEventWithoutRestartingTheTimer) {
    Run(150);
    rule.SetApplicationActive(true);  // the window system's first word, after creation
    EXPECT_EQ(events, "A");
    Run(50);
    EXPECT_EQ(lags.size(), 1u) << "the tick times carried on";
    rule.SetApplicationActive(false);
    // A repeated deactivation still fires its event, so events gets one "D" per call.
    rule.SetApplicationActive(false);
    EXPECT_EQ(events, "ADD");
    EXPECT_FALSE(rule.Running());
}

TEST_F(TimerOnFakeClock, EnablingWhileInactiveWaitsForTheNextActivation) {
    rule.SetEnabled(false);
    rule.SetApplicationActive(false);
    // Enabling while inactive only records it; the timer starts at the next activation and ticks
    // 200 ms after it.
    rule.SetEnabled(true);
    EXPECT_FALSE(rule.Running());
    Run(1000);
    EXPECT_TRUE(lags.empty());
    rule.SetApplicationActive(true);
    EXPECT_TRUE(rule.Running());
    Run(200);
    EXPECT_EQ(lags.size(), 1u);
}

TEST_F(TimerOnFakeClock, WithoutActiveOnlyItRunsWhileInactive) {
    // With ActiveOnly off, deactivation does not stop the timer: 400 ms give two ticks.
    rule.SetActiveOnly(false);
    rule.SetApplicationActive(false);
    Run(400);
    EXPECT_EQ(lags.size(), 2u);
}

TEST_F(TimerOnFakeClock, SettingEnabledToItsValueChangesNothingWhileDisablingAndEnablingRestarts) {
    Run(150);
    rule.SetEnabled(true);
    Run(50);
    EXPECT_EQ(lags.size(), 1u) << "the tick came 200 ms after the start, as if nothing was set";
    Run(150);
    // At 10 350 a disable and enable restart the period, so the next tick comes at 10 550, not 10
    // 400.
    rule.SetEnabled(false);
    rule.SetEnabled(true);
    Run(199);
    EXPECT_EQ(lags.size(), 1u) << "the restart moved the next tick";
    Run(1);
    EXPECT_EQ(lags.size(), 2u);
}

TEST(FrameTimerRuleStart, TheApplicationCountsAsActiveFromCreation) {
    std::int64_t now = 0;
    FrameTimerRule rule([&] { return now; });
    // With no activation call yet the rule already counts as active, so enabling alone starts it.
    EXPECT_TRUE(rule.ApplicationActive());
    EXPECT_FALSE(rule.Running());
    rule.SetEnabled(true);
    EXPECT_TRUE(rule.Running());
}

}  // namespace
}  // namespace gravlok
