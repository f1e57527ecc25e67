#include "mix/render_pool.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "mix/render_pool_denormals.h"
#include "wa/node.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace lr8::mix {

namespace {

void cpuPause() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

std::int64_t monotonicNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

void RenderPool::runJob(wa::Node* job, std::int64_t* nanoseconds) {
    if (nanoseconds == nullptr) {
        job->processIfNecessary();
        return;
    }
    const std::int64_t start = monotonicNanoseconds();
    job->processIfNecessary();
    *nanoseconds = monotonicNanoseconds() - start;
}

void RenderPool::dispatch(wa::Node* const* jobList, int count, std::int64_t* nanoseconds) {
    count = std::min(count, kMaxJobs);
    if (workers_.load(std::memory_order_acquire) == 0 || count < 2) {
        for (int i = 0; i < count; ++i) runJob(jobList[i], nanoseconds != nullptr ? nanoseconds + i : nullptr);
        return;
    }

    std::copy(jobList, jobList + count, jobs_.begin());
    nanoseconds_ = nanoseconds;
    jobCount_.store(count, std::memory_order_relaxed);
    done_.store(0, std::memory_order_relaxed);
    const std::uint32_t generation = generationOf(word_.load(std::memory_order_relaxed)) + 1;
    word_.store(static_cast<std::uint64_t>(generation) << 32, std::memory_order_release);

    // Never wait for the mutex: a worker holding it right now finds the work
    // at its time-out, or this thread does the work itself.
    if (sleepMutex_.try_lock()) sleepMutex_.unlock();
    wake_.notify_all();

    claimJobs(generation);
    while (done_.load(std::memory_order_acquire) < count) cpuPause();
}

void RenderPool::claimJobs(std::uint32_t generation) {
    std::uint64_t w = word_.load(std::memory_order_acquire);
    while (generationOf(w) == generation &&
           indexOf(w) < static_cast<std::uint32_t>(jobCount_.load(std::memory_order_relaxed))) {
        if (word_.compare_exchange_weak(w, w + 1, std::memory_order_acq_rel, std::memory_order_acquire)) {
            const std::uint32_t index = indexOf(w);
            runJob(jobs_[index], nanoseconds_ != nullptr ? nanoseconds_ + index : nullptr);
            done_.fetch_add(1, std::memory_order_release);
            w = word_.load(std::memory_order_acquire);
        }
    }
}

void RenderPool::waitForNewGeneration(std::uint32_t seen) {
    const std::int64_t t0 = monotonicNanoseconds();
    for (int spins = 0; generationIs(seen); ++spins) {
        if (spins % kSpinsPerClockRead == kSpinsPerClockRead - 1 && monotonicNanoseconds() > t0 + kSpinNanoseconds) {
            std::unique_lock<std::mutex> lock(sleepMutex_);
            wake_.wait_for(lock, std::chrono::milliseconds(kSleepTimeoutMs),
                           [&] { return stopping_.load(std::memory_order_acquire) || !generationIs(seen); });
            return;
        }
        cpuPause();
    }
}

void RenderPool::workerLoop() {
    DenormalsOff denormalsOff;
    workers_.fetch_add(1, std::memory_order_acq_rel);
    // A worker that starts after a dispatch waits for the next one.
    std::uint32_t seen = generationOf(word_.load(std::memory_order_acquire));
    while (!stopping_.load(std::memory_order_acquire)) {
        waitForNewGeneration(seen);
        if (stopping_.load(std::memory_order_acquire)) break;
        const std::uint32_t generation = generationOf(word_.load(std::memory_order_acquire));
        if (generation == seen) continue;  // timed out without new work
        seen = generation;
        claimJobs(seen);
    }
    workers_.fetch_sub(1, std::memory_order_acq_rel);
}

void RenderPool::stop() {
    stopping_.store(true, std::memory_order_release);
    { std::lock_guard<std::mutex> lock(sleepMutex_); }
    wake_.notify_all();
}

void RenderPool::clearStop() { stopping_.store(false, std::memory_order_release); }

}  // namespace lr8::mix
