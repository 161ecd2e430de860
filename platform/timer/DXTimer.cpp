/*
 * Drives a FrameTimerRule from the Qt event loop. Each setter forwards to the rule and then
 * reschedules. Schedule stops the single-shot wakeUp_ while the rule is not running, and otherwise
 * arms it for the time left until the next due tick. Wake then polls the rule, whose callbacks
 * emit this object's signals.
 */
#include "DXTimer.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>

namespace gravlok {
namespace {

std::int64_t MonotonicMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

DXTimer::DXTimer(QObject* parent, FrameTimerRule::Clock clock)
    : QObject(parent),
      rule_(clock ? std::move(clock) : FrameTimerRule::Clock(MonotonicMs)),
      clock_(clock ? clock : MonotonicMs) {
    wakeUp_.setSingleShot(true);
    wakeUp_.setTimerType(Qt::PreciseTimer);
    connect(&wakeUp_, &QTimer::timeout, this, &DXTimer::Wake);
    rule_.OnTimer = [this](int lagCount) { emit OnTimer(lagCount); };
    rule_.OnActivate = [this] { emit OnActivate(); };
    rule_.OnDeactivate = [this] { emit OnDeactivate(); };
    // Enabling makes the rule record the start time, so the first tick falls one Interval after
    // construction.
    rule_.SetEnabled(true);
    Schedule();
}

void DXTimer::SetInterval(int intervalMs) {
    rule_.SetInterval(intervalMs);
    Schedule();
}

void DXTimer::SetActiveOnly(bool value) {
    rule_.SetActiveOnly(value);
    Schedule();
}

void DXTimer::SetEnabled(bool value) {
    rule_.SetEnabled(value);
    Schedule();
}

void DXTimer::SetApplicationActive(bool active) {
    rule_.SetApplicationActive(active);
    Schedule();
}

std::optional<std::int64_t> DXTimer::WakeUpDue() const {
    if (!wakeUp_.isActive()) {
        return std::nullopt;
    }
    return rule_.NextTickDue();
}

void DXTimer::Wake() {
    // Scheduled again first, so a handler that fails (its error goes to the error box) leaves
    // the timer running; Schedule() after the tick takes what the handler changed into account.
    Schedule();
    rule_.Poll();
    Schedule();
}

void DXTimer::Schedule() {
    if (!rule_.Running()) {
        wakeUp_.stop();
        return;
    }
    // An overdue tick waits 0 ms, and QTimer's int argument caps the wait; a tick due at 1500 with
    // the clock at 1200 waits 300 ms.
    const std::int64_t wait = std::max<std::int64_t>(0, rule_.NextTickDue() - clock_());
    wakeUp_.start(static_cast<int>(std::min<std::int64_t>(wait, std::numeric_limits<int>::max())));
}

}  // namespace gravlok
