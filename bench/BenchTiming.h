#pragma once
// The best of a few timed runs, for the benchmarks that time their goals outside the library.
#include <algorithm>
#include <chrono>
#include <utility>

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

// The shortest wall times of measured and of baseline, in milliseconds: each side runs once to
// warm up, then the two take turns for rounds rounds, so a busy spell of the machine weighs on
// both instead of on whichever happened to be running.
template <class M, class B>
std::pair<double, double> interleavedBestMilliseconds(M measured, B baseline, int rounds) {
    measured();
    baseline();
    double m = 1e18, b = 1e18;
    for (int i = 0; i < rounds; ++i) {
        m = std::min(m, bestMilliseconds(measured, 1));
        b = std::min(b, bestMilliseconds(baseline, 1));
    }
    return {m, b};
}

} // namespace benchtiming
