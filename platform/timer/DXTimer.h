#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <optional>

#include "FrameTimerRule.h"

namespace gravlok {

// The frame timer: ticks every Interval ms while enabled (and, with ActiveOnly, while the
// application is active) and measures the frame rate (see FrameTimerRule). Between ticks it
// sleeps on a precise single-shot QTimer set for the moment the next tick is due.
// Starts enabled, Interval 1000, ActiveOnly on. Feed it the application's activation through
// SetApplicationActive.
class DXTimer : public QObject {
    Q_OBJECT

  public:
    // `clock` in milliseconds; a monotonic clock when empty.
    explicit DXTimer(QObject* parent = nullptr, FrameTimerRule::Clock clock = {});

    int Interval() const { return rule_.Interval(); }
    void SetInterval(int intervalMs);
    bool ActiveOnly() const { return rule_.ActiveOnly(); }
    void SetActiveOnly(bool value);
    bool Enabled() const { return rule_.Enabled(); }
    void SetEnabled(bool value);
    int FrameRate() const { return rule_.FrameRate(); }

    // Runs OnActivate or OnDeactivate, then resumes or pauses when the activation changed.
    void SetApplicationActive(bool active);
    bool ApplicationActive() const { return rule_.ApplicationActive(); }

    // The clock value the timer sleeps until; nothing while it is stopped or paused, when no
    // tick can come.
    std::optional<std::int64_t> WakeUpDue() const;

  signals:
    void OnTimer(int lagCount);
    void OnActivate();
    void OnDeactivate();

  private:
    void Wake();
    void Schedule();

    FrameTimerRule rule_;
    FrameTimerRule::Clock clock_;
    QTimer wakeUp_;
};

}  // namespace gravlok
