#pragma once

#include <filesystem>
#include <fstream>
#include <string>

// Processor time all threads of the process have used so far, in seconds: the scheduler's own
// count in nanoseconds, fine enough for a program that is idle most of the time.
inline double ProcessorSeconds(long long pid) {
    long long nanoseconds = 0;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
        std::ifstream schedstat(task.path() / "schedstat");
        long long used = 0;
        if (schedstat >> used) {
            nanoseconds += used;
        }
    }
    return static_cast<double>(nanoseconds) / 1e9;
}
