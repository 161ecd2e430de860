#pragma once

#include <chrono>
#include <thread>

namespace gravlok::e2e {

// How long the tests wait for something a user would see at once.
inline constexpr std::chrono::milliseconds ScreenTimeout{10000};
// How long a program may take to put up its first window on a busy machine.
inline constexpr std::chrono::milliseconds StartTimeout{30000};
inline constexpr std::chrono::milliseconds PollInterval{40};

// Asks again and again until the condition holds or the time is up; true when it held.
template <typename Condition>
bool Await(Condition condition, std::chrono::milliseconds timeout = ScreenTimeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(PollInterval);
    }
    return true;
}

}  // namespace gravlok::e2e
