#pragma once

#include <time.h>

#include <algorithm>
#include <limits>

namespace lr8::test {

// The CPU time the calling thread has used, in milliseconds.
inline double threadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// The shortest of `runs` timings of `work`, in milliseconds of the calling
// thread's CPU time: what the work itself cost, which other programs on a
// busy machine (tests run side by side among them) do not lengthen as they
// lengthen the time on the clock. Growth tests compare these; the shortest
// run is also the one least disturbed by the caches others share.
template <typename Work> double bestMilliseconds(int runs, Work&& work) {
    double best = std::numeric_limits<double>::infinity();
    for (int run = 0; run < runs; ++run) {
        const double start = threadCpuMilliseconds();
        work();
        best = std::min(best, threadCpuMilliseconds() - start);
    }
    return best;
}

}  // namespace lr8::test
