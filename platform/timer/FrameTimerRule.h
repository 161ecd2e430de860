#pragma once

#include <cstdint>
#include <functional>

namespace gravlok {

// When a frame timer ticks and what frame rate it measures, on a millisecond clock it is given
// (so tests drive time). A tick is due once Interval ms have passed since the last one; about
// once a second the rate becomes the frames counted × 1000 / the span, halves to even. With
// ActiveOnly the timer pauses while the application is inactive. Knows nothing of Qt: whoever
// owns it calls Poll() when NextTickDue() comes.
class FrameTimerRule {
  public:
    using Clock = std::function<std::int64_t()>;  // milliseconds, never going back

    explicit FrameTimerRule(Clock clock);

    int Interval() const { return intervalMs_; }
    void SetInterval(int intervalMs);
    bool ActiveOnly() const { return activeOnly_; }
    // Pauses or resumes at once if that changes whether the timer runs.
    void SetActiveOnly(bool value);
    bool Enabled() const { return enabled_; }
    // Starts (when the application counts as active or ActiveOnly is off) or stops; setting the
    // value it already has changes nothing.
    void SetEnabled(bool value);

    // The application counts as active from the start. Every report runs OnActivate or
    // OnDeactivate (so the window system's first activation is seen too), then a change resumes
    // or pauses the timer.
    bool ApplicationActive() const { return applicationActive_; }
    void SetApplicationActive(bool active);

    // Enabled, and not paused for inactivity.
    bool Running() const { return running_; }
    int FrameRate() const { return frameRate_; }
    // The clock value at which the next tick is due (meaningful while Running()).
    std::int64_t NextTickDue() const { return lastTickMs_ + intervalMs_; }

    // Ticks when one is due: counts the frame, measures the rate once a second has passed and
    // runs OnTimer with the lag count (elapsed ÷ interval, at least 1). Returns whether it ticked.
    bool Poll();

    std::function<void(int lagCount)> OnTimer;
    std::function<void()> OnActivate;
    std::function<void()> OnDeactivate;

  private:
    void UpdateRunning();
    void Start();

    Clock clock_;
    int intervalMs_ = 1000;
    bool activeOnly_ = true;
    bool enabled_ = false;
    bool applicationActive_ = true;
    bool running_ = false;
    std::int64_t lastTickMs_ = 0;
    std::int64_t lastMeasureMs_ = 0;
    int frameCount_ = 0;
    int frameRate_ = 0;
};

// count × 1000 / spanMs rounded to the nearest integer, halves to the even neighbour.
int FramesPerSecond(int count, std::int64_t spanMs);

}  // namespace gravlok
