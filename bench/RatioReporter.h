#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace gravlok {

// A figure's benchmark name and the name of the anchor it is read against.
using BenchRatio = std::pair<const char*, const char*>;

// The usual table, then each figure as a multiple of its anchor from the same run, in processor
// time, which other programs on a busy machine disturb less than the wall clock. With
// repetitions, the medians are compared.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    explicit RatioReporter(std::span<const BenchRatio> ratios) : ratios_(ratios) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if ((run.run_type == Run::RT_Iteration || median) && run.iterations > 0) {
                seconds_[run.run_name.str()] =
                    run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [figure, anchor] : ratios_) {
            const auto f = seconds_.find(figure);
            const auto a = seconds_.find(anchor);
            if (f != seconds_.end() && a != seconds_.end() && a->second > 0) {
                std::printf("%-28s / %-20s = %10.2f\n", figure, anchor, f->second / a->second);
            }
        }
    }

  private:
    std::span<const BenchRatio> ratios_;
    std::map<std::string, double> seconds_;
};

// Runs the benchmarks the command line selects and prints the table and the ratios. Returns the
// program's exit status: 1 for an argument the library does not know.
inline int RunBenchmarksWithRatios(int argc, char** argv, std::span<const BenchRatio> ratios) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter(ratios);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace gravlok
