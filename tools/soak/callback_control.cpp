// The soak's control: a callback that holds nothing of ours. A SCHED_FIFO
// thread at the null output's priority wakes at each block's due time and
// does a fixed amount of flat arithmetic, a given share of the block, with no
// lock, no allocation and no graph. It counts a block as overrun as the
// program does, when its work took more than 80 % of the block's duration.
// Run beside a soak with the soak's mean load, its count is what this machine
// forces on any callback in the same minutes: the soak should overrun no more.
//
// Usage: lyrane8_callback_control [--block frames = 480] [--load share = 0.2] [--windows] [seconds = 600]
// Prints one line at the end: "control: N overruns in S s, worst W ms of B ms (work X ms)".
// With --windows it first prints, per tenth of a second of the run, a line
// "window T W N": T the window's start on the monotonic clock in ns, W its
// longest block in ns, N its overruns, so that a run beside it can take the
// control's figures over the same moments.

#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr double kSampleRate = 48000.0;
constexpr double kOverrunShare = 0.8;
// The null output's real-time priority (JUCE's 8 of 10 on SCHED_RR's 1..99).
constexpr int kPriority = 79;
// After a stall longer than this the pace restarts from now, as the null
// output's does, instead of calling back in a burst.
constexpr std::int64_t kMaxLagNanoseconds = 500000000;
constexpr std::int64_t kCalibrationSteps = 2000000;
constexpr int kCalibrationRounds = 20;
constexpr std::int64_t kWindowNanoseconds = 100000000;

struct Options {
    int block = 480;
    double load = 0.2;
    int seconds = 600;
    bool windows = false;
};

// The longest block and the overruns of one tenth of a second.
struct Window {
    std::int64_t worst = 0;
    int overruns = 0;
};

Options readOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--block" && i + 1 < argc) {
            options.block = std::max(1, std::atoi(argv[++i]));
        } else if (argument == "--load" && i + 1 < argc) {
            options.load = std::clamp(std::atof(argv[++i]), 0.0, 1.0);
        } else if (argument == "--windows") {
            options.windows = true;
        } else {
            options.seconds = std::max(1, std::atoi(argv[i]));
        }
    }
    return options;
}

std::int64_t now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

void sleepUntil(std::int64_t due) {
    timespec t{};
    t.tv_sec = static_cast<time_t>(due / 1000000000);
    t.tv_nsec = static_cast<long>(due % 1000000000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

// A chain of dependent multiply-adds: the same time on every call.
volatile double sink = 0.0;
void arithmetic(std::int64_t steps) {
    double x = 1.0;
    for (std::int64_t i = 0; i < steps; ++i) x = x * 1.0000001 + 1e-9;
    sink = x;
}

// Steps per nanosecond on this thread, from the fastest of several rounds
// (the slower ones were interrupted).
double calibrate() {
    std::int64_t fastest = INT64_MAX;
    for (int round = 0; round < kCalibrationRounds; ++round) {
        const std::int64_t start = now();
        arithmetic(kCalibrationSteps);
        fastest = std::min(fastest, now() - start);
    }
    return static_cast<double>(kCalibrationSteps) / static_cast<double>(std::max<std::int64_t>(1, fastest));
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = readOptions(argc, argv);
    sched_param param{};
    param.sched_priority = kPriority;
    if (const int error = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param); error != 0) {
        std::fprintf(stderr, "control: real-time scheduling refused (%s); counting as an ordinary thread\n",
                     std::strerror(error));
    }
    const std::int64_t period = static_cast<std::int64_t>(options.block / kSampleRate * 1e9);
    const std::int64_t work = static_cast<std::int64_t>(options.load * static_cast<double>(period));
    const auto steps = static_cast<std::int64_t>(calibrate() * static_cast<double>(work));
    const std::int64_t overrunAfter = static_cast<std::int64_t>(kOverrunShare * static_cast<double>(period));

    int overruns = 0;
    std::int64_t worst = 0;
    const std::int64_t begin = now();
    const std::int64_t end = begin + std::int64_t{options.seconds} * 1000000000;
    // Made before the first block, so the loop never allocates.
    std::vector<Window> windows(options.windows ? static_cast<std::size_t>(options.seconds) * 10 + 20 : 0);
    std::int64_t due = now();
    while (due < end) {
        const std::int64_t start = now();
        arithmetic(steps);
        const std::int64_t took = now() - start;
        worst = std::max(worst, took);
        if (took > overrunAfter) ++overruns;
        if (const auto at = static_cast<std::size_t>((start - begin) / kWindowNanoseconds); at < windows.size()) {
            windows[at].worst = std::max(windows[at].worst, took);
            if (took > overrunAfter) ++windows[at].overruns;
        }
        due += period;
        if (now() - due > kMaxLagNanoseconds) due = now();
        sleepUntil(due);
    }
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const std::int64_t windowStart = begin + static_cast<std::int64_t>(i) * kWindowNanoseconds;
        std::printf("window %lld %lld %d\n", static_cast<long long>(windowStart),
                    static_cast<long long>(windows[i].worst), windows[i].overruns);
    }
    std::printf("control: %d overruns in %d s, worst %.2f ms of %.2f ms (work %.2f ms, load %.0f%%)\n", overruns,
                options.seconds, worst / 1e6, period / 1e6, work / 1e6, options.load * 100.0);
    return 0;
}
