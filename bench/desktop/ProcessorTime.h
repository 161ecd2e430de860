#pragma once

#include <filesystem>
#include <fstream>
#include <string>

// A field of the scheduler's own counts (/proc/PID/task/*/schedstat), summed over every thread
// of the process: 0 the time on a processor in nanoseconds, 1 the time waiting for one, 2 the
// times it was put on one.
inline long long SchedulerCount(long long pid, int field) {
    long long sum = 0;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
        std::ifstream schedstat(task.path() / "schedstat");
        long long value = 0;
        for (int at = 0; at <= field && schedstat >> value; ++at) {
        }
        if (schedstat) {
            sum += value;
        }
    }
    return sum;
}

// Processor time all threads of the process have used so far, in seconds, fine enough for a
// program that is idle most of the time.
inline double ProcessorSeconds(long long pid) {
    return static_cast<double>(SchedulerCount(pid, 0)) / 1e9;
}

// How often the process's threads have woken up (been put on a processor) so far.
inline long long WakeUps(long long pid) {
    return SchedulerCount(pid, 2);
}
