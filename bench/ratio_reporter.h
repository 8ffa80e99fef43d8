#pragma once
// The console report of a benchmark run, and each case's time over a floor
// case measured in the same run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Keeps the console output and remembers each case's mean real time.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                seconds[run.run_name.function_name] = run.real_accumulated_time / static_cast<double>(run.iterations);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints the heading, then every other case's time over the floor case's
    // (nothing when the floor did not run).
    void printRatios(const std::string& floorName, const char* heading) const {
        const auto floor = seconds.find(floorName);
        if (floor == seconds.end()) return;
        std::printf("\n%s\n", heading);
        for (const auto& [name, time] : seconds) {
            if (name != floor->first) std::printf("  %-60s %.2fx\n", name.c_str(), time / floor->second);
        }
    }
};
