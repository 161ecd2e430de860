/*
 * Decides on an injected millisecond clock when a frame timer ticks. The setters update flags, and
 * UpdateRunning restarts the timing when the timer goes from paused to running. Poll ticks once
 * Interval has passed, counts frames and recomputes the rate after each span of at least a second.
 */
#include "FrameTimerRule.h"

#include <algorithm>
#include <utility>

namespace gravlok {
namespace {

constexpr std::int64_t MeasureSpanMs = 1000;

}  // namespace

// spanMs must be positive, which Poll ensures. Ties go to even by comparing twice the remainder
// with the span: 3 frames in 2000 ms give 1 with a tied remainder on odd 1, so 2, while 5 in 2000
// ms stay 2.
int FramesPerSecond(int count, std::int64_t spanMs) {
    const std::int64_t scaled = std::int64_t{count} * 1000;
    std::int64_t rate = scaled / spanMs;
    const std::int64_t twiceRest = scaled % spanMs * 2;
    if (twiceRest > spanMs || (twiceRest == spanMs && rate % 2 != 0)) {
        ++rate;
    }
    return static_cast<int>(rate);
}

FrameTimerRule::FrameTimerRule(Clock clock) : clock_(std::move(clock)) {}

void FrameTimerRule::SetInterval(int intervalMs) {
    intervalMs_ = std::max(0, intervalMs);
}

void FrameTimerRule::SetActiveOnly(bool value) {
    activeOnly_ = value;
    UpdateRunning();
}

void FrameTimerRule::SetEnabled(bool value) {
    if (value == enabled_) {
        return;
    }
    enabled_ = value;
    UpdateRunning();
}

void FrameTimerRule::SetApplicationActive(bool active) {
    applicationActive_ = active;
    const auto& handler = active ? OnActivate : OnDeactivate;
    if (handler) {
        handler();
    }
    UpdateRunning();
}

void FrameTimerRule::UpdateRunning() {
    const bool shouldRun = enabled_ && (applicationActive_ || !activeOnly_);
    if (shouldRun && !running_) {
        Start();
    }
    running_ = shouldRun;
}

void FrameTimerRule::Start() {
    // The counter and the rate carry over a pause; only the times start afresh.
    lastTickMs_ = clock_();
    lastMeasureMs_ = lastTickMs_;
}

bool FrameTimerRule::Poll() {
    if (!running_) {
        return false;
    }
    const std::int64_t now = clock_();
    const std::int64_t elapsed = now - lastTickMs_;
    if (elapsed < intervalMs_) {
        return false;
    }
    lastTickMs_ = now;
    ++frameCount_;
    // At least 1, so that FramesPerSecond never divides by zero.
    const std::int64_t span = std::max<std::int64_t>(1, now - lastMeasureMs_);
    if (span >= MeasureSpanMs) {
        frameRate_ = FramesPerSecond(frameCount_, span);
        frameCount_ = 0;
        lastMeasureMs_ = now;
    }
    if (OnTimer) {
        // Whole intervals elapsed, at least 1: 50 ms elapsed at an interval of 16 gives 3. A zero
        // interval always gives 1 rather than dividing by zero.
        OnTimer(intervalMs_ > 0 ? std::max<int>(1, static_cast<int>(elapsed / intervalMs_)) : 1);
    }
    return true;
}

}  // namespace gravlok
