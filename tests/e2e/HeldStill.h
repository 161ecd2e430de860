#pragma once

#include <QtGlobal>

#include <sys/types.h>

#include <chrono>

namespace gravlok::e2e {

// Holds a program still (SIGSTOP) while it lives, and lets it go on after; meanwhile the
// program's clock runs on and the other programs, the window manager among them, go on working.
class HeldStill {
  public:
    // Throws std::runtime_error when the program has not stopped within the screen's timeout.
    explicit HeldStill(qint64 pid);
    ~HeldStill();
    HeldStill(const HeldStill&) = delete;
    HeldStill& operator=(const HeldStill&) = delete;

    std::chrono::steady_clock::time_point Since() const { return since_; }

  private:
    // The state letter from /proc/PID/stat, after the command name in parentheses.
    char ProcessState() const;

    pid_t pid_;
    std::chrono::steady_clock::time_point since_;
};

}  // namespace gravlok::e2e
