#pragma once
// The best of a few timed runs, for the benchmarks that time their goals outside the library.
#include <algorithm>
#include <chrono>

namespace benchtiming {

// The shortest wall time of f over rounds runs, in seconds.
template <class F> double bestSeconds(F f, int rounds = 5) {
    double best = 1e18;
    for (int r = 0; r < rounds; ++r) {
        auto t0 = std::chrono::steady_clock::now();
        f();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

// The shortest wall time of f over n runs, in milliseconds.
template <class F> double bestMilliseconds(F f, int n) {
    double best = 1e18;
    for (int i = 0; i < n; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        f();
        best = std::min(
            best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

} // namespace benchtiming
