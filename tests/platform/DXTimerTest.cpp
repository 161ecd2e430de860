#include "DXTimer.h"

#include <gtest/gtest.h>

#include <QTest>
#include <chrono>
#include <string>

namespace gravlok {
namespace {

TEST(DXTimer, TicksOnTheEventLoopAndStopsWhenDisabled) {
    DXTimer timer;
    timer.SetInterval(5);
    int ticks = 0;
    timer.OnTimer = [&](int lagCount) {
        EXPECT_GE(lagCount, 1);
        ++ticks;
    };
    EXPECT_TRUE(timer.Enabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }));
    timer.SetEnabled(false);
    const int stoppedAt = ticks;
    QCoreApplication::processEvents();
    QTest::qWait(30);
    EXPECT_EQ(ticks, stoppedAt);
}

TEST(DXTimer, SleepsBetweenTicksInsteadOfPollingTheClock) {
    // A loop that polled would read the clock thousands of times between two ticks.
    int clockReads = 0;
    DXTimer timer(nullptr, [&] {
        ++clockReads;
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    });
    timer.SetInterval(20);
    int ticks = 0;
    timer.OnTimer = [&](int) { ++ticks; };
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 5; }));
    EXPECT_LE(clockReads, 6 * ticks + 10);
}

TEST(DXTimer, PausesWhileTheApplicationIsInactiveAfterTheEvent) {
    DXTimer timer;
    timer.SetInterval(5);
    int ticks = 0;
    std::string events;
    timer.OnTimer = [&](int) { ++ticks; };
    timer.OnDeactivate = [&] { events += "D"; };
    timer.OnActivate = [&] { events += "A"; };
    timer.SetApplicationActive(false);
    const int pausedAt = ticks;
    QTest::qWait(30);
    EXPECT_EQ(ticks, pausedAt);
    timer.SetApplicationActive(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks > pausedAt; }));
    EXPECT_EQ(events, "DA");
}

}  // namespace
}  // namespace gravlok
