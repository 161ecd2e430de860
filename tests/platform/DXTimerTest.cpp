#include "DXTimer.h"

#include <gtest/gtest.h>

#include <QTest>
#include <chrono>
#include <optional>
#include <string>

namespace gravlok {
namespace {

// The timer runs on a clock the test moves; between moves it may only sleep. Without a wake-up
// set, no tick can come, so nothing needs to be waited for to show that none does.
TEST(DXTimer, TicksOnTheEventLoopWhenATickIsDueAndNotWhileDisabled) {
    std::int64_t now = 10'000;
    DXTimer timer(nullptr, [&] { return now; });
    timer.SetInterval(5);
    int ticks = 0;
    QObject::connect(&timer, &DXTimer::OnTimer, [&](int lagCount) {
        EXPECT_EQ(lagCount, 1);
        ++ticks;
    });
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.WakeUpDue(), 10'005);
    now = 10'005;
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks == 1; }));
    EXPECT_EQ(timer.WakeUpDue(), 10'010);
    timer.SetEnabled(false);
    EXPECT_EQ(timer.WakeUpDue(), std::nullopt);
    now += 1000;
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks, 1);
    timer.SetEnabled(true);
    EXPECT_EQ(timer.WakeUpDue(), now + 5) << "the interval starts afresh";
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
    QObject::connect(&timer, &DXTimer::OnTimer, [&] { ++ticks; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 5; }));
    EXPECT_LE(clockReads, 6 * ticks + 10);
}

TEST(DXTimer, PausesWhileTheApplicationIsInactiveAfterTheEvent) {
    std::int64_t now = 10'000;
    DXTimer timer(nullptr, [&] { return now; });
    timer.SetInterval(5);
    int ticks = 0;
    std::string events;
    QObject::connect(&timer, &DXTimer::OnTimer, [&] { ++ticks; });
    QObject::connect(&timer, &DXTimer::OnDeactivate, [&] { events += "D"; });
    QObject::connect(&timer, &DXTimer::OnActivate, [&] { events += "A"; });
    timer.SetApplicationActive(false);
    EXPECT_EQ(timer.WakeUpDue(), std::nullopt);
    now += 1000;
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks, 0);
    timer.SetApplicationActive(true);
    EXPECT_EQ(timer.WakeUpDue(), now + 5);
    now += 5;
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks == 1; }));
    EXPECT_EQ(events, "DA");
}

}  // namespace
}  // namespace gravlok
