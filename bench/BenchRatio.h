#pragma once
// Runs the registered benchmarks and prints the ratio of two of them against its goal.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace benchratio {

class Collect : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            seconds[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

// Prints "<what>: <measured / baseline> (goal <= <goal>)" once both ran.
inline void RunAndPrintRatio(int* argc, char** argv, const char* measured, const char* baseline,
                             const char* what, double goal) {
    benchmark::Initialize(argc, argv);
    Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double m = reporter.seconds[measured], b = reporter.seconds[baseline];
    if (b > 0) std::printf("%s: %.2f (goal <= %g)\n", what, m / b, goal);
}

} // namespace benchratio
