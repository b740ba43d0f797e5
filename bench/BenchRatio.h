#pragma once
// The one line every benchmark prints for each of its ratios, which scripts/bench reads, and a
// runner that prints the ratio of two registered benchmarks.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace benchratio {

// "<what>: ratio: 1.23 (goal: at most 1.5)". what names the two sides, the measured one first.
inline void Print(const char* what, double ratio, double goal) {
    std::printf("%s: ratio: %.2f (goal: at most %g)\n", what, ratio, goal);
    std::fflush(stdout);
}

class Collect : public benchmark::ConsoleReporter {
public:
    // Each benchmark's time; of several repetitions the fastest, the one least disturbed by
    // the rest of the machine.
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
            const double t = r.GetAdjustedRealTime();
            auto [it, fresh] = seconds.emplace(r.run_name.function_name, t);
            if (!fresh && t < it->second) it->second = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

// Runs the registered benchmarks and prints measured / baseline once both ran.
inline void RunAndPrintRatio(int* argc, char** argv, const char* measured, const char* baseline,
                             const char* what, double goal) {
    benchmark::Initialize(argc, argv);
    Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A side that failed leaves no time, and the program no ratio.
    const double m = reporter.seconds[measured], b = reporter.seconds[baseline];
    if (m > 0 && b > 0) Print(what, m / b, goal);
}

} // namespace benchratio
