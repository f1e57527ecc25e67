#pragma once

#include <algorithm>
#include <chrono>
#include <limits>

namespace lr8::test {

// The shortest of `runs` timings of `work`, in milliseconds. The shortest run
// is the one least disturbed by other programs on a busy machine, so growth
// tests compare these rather than single runs.
template <typename Work> double bestMilliseconds(int runs, Work&& work) {
    double best = std::numeric_limits<double>::infinity();
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

}  // namespace lr8::test
