#include "mix/render_pool.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <numeric>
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
    const bool worthIt = nanoseconds == nullptr || worthHandingOut_;
    if (workers_.load(std::memory_order_acquire) == 0 || count < 2 || !worthIt || late_.running()) {
        runHere(jobList, count, nanoseconds);
    } else {
        handOut(jobList, count, nanoseconds);
    }
    if (nanoseconds != nullptr) judgeWorth(nanoseconds, count);
}

void RenderPool::runHere(wa::Node* const* jobList, int count, std::int64_t* nanoseconds) {
    for (int i = 0; i < count; ++i) runJob(jobList[i], nanoseconds != nullptr ? nanoseconds + i : nullptr);
}

void RenderPool::handOut(wa::Node* const* jobList, int count, std::int64_t* nanoseconds) {
    const std::int64_t now = monotonicNanoseconds();
    // Quanta of one device block follow each other closely; a longer gap
    // starts a new block, the time napping workers aim for.
    if (now - lastDispatch_.load(std::memory_order_relaxed) > blockPeriod_ / 2) {
        blockStart_.store(now, std::memory_order_relaxed);
    }
    lastDispatch_.store(now, std::memory_order_relaxed);

    // No helper is inside a job of an earlier dispatch here: those left late
    // have ended, so nothing else writes what follows.
    std::copy(jobList, jobList + count, jobs_.begin());
    timed_ = nanoseconds != nullptr;
    for (int i = 0; i < count; ++i) finished_[i].store(false, std::memory_order_relaxed);
    done_.store(0, std::memory_order_relaxed);
    const std::uint32_t generation = generationOf(word_.load(std::memory_order_relaxed)) + 1;
    // Sequentially consistent with the look at sleepers_: a worker either
    // counts itself asleep before this look or sees this generation.
    word_.store(static_cast<std::uint64_t>(generation) << 32 | static_cast<std::uint64_t>(count) << 16,
                std::memory_order_seq_cst);
    if (sleepers_.load(std::memory_order_seq_cst) > 0) wakeSleepers();

    claimJobs(generation);
    waitForClaimedJobs(count, now);
    if (nanoseconds != nullptr) reportTimes(count, now, nanoseconds);
}

void RenderPool::waitForClaimedJobs(int count, std::int64_t dispatchStart) {
    if (done_.load(std::memory_order_acquire) >= count) return;
    // A claimed job cannot be taken back: the helper is inside the node. A
    // helper held there (a thread of higher priority on its CPU) would hold
    // the audio thread as long, so the wait ends at the limit.
    const std::int64_t start = monotonicNanoseconds();
    const std::int64_t deadline = waitLimit_ > 0 ? std::max(dispatchStart + waitLimit_, blockDeadline_)
                                                 : std::numeric_limits<std::int64_t>::max();
    for (int spins = 0; done_.load(std::memory_order_acquire) < count; ++spins) {
        if (spins % kSpinsPerClockRead == kSpinsPerClockRead - 1 && monotonicNanoseconds() >= deadline) break;
        cpuPause();
    }
    const std::int64_t waited = monotonicNanoseconds() - start;
    if (waited >= kLongWaitNanoseconds) longWaits_.fetch_add(1, std::memory_order_relaxed);
    if (waited > longestWait_.load(std::memory_order_relaxed)) longestWait_.store(waited, std::memory_order_relaxed);
    if (done_.load(std::memory_order_acquire) < count && late_.leave(jobs_.data(), finished_.data(), count) > 0) {
        lateDispatches_.fetch_add(1, std::memory_order_relaxed);
    }
}

void RenderPool::reportTimes(int count, std::int64_t dispatchStart, std::int64_t* nanoseconds) const {
    const std::int64_t now = monotonicNanoseconds();
    for (int i = 0; i < count; ++i) {
        // A late job's time is its helper's to write until it ends.
        nanoseconds[i] = finished_[i].load(std::memory_order_acquire) ? jobNanoseconds_[i] : now - dispatchStart;
    }
}

void RenderPool::startBlock() { blockDeadline_ = blockWait_ > 0 ? monotonicNanoseconds() + blockWait_ : 0; }

RenderPool::Waits RenderPool::takeWaits() {
    Waits waits;
    waits.longOnes = longWaits_.exchange(0, std::memory_order_relaxed);
    waits.longestNanoseconds = longestWait_.exchange(0, std::memory_order_relaxed);
    waits.lateOnes = lateDispatches_.exchange(0, std::memory_order_relaxed);
    return waits;
}

void RenderPool::judgeWorth(const std::int64_t* nanoseconds, int count) {
    const std::int64_t total = std::accumulate(nanoseconds, nanoseconds + count, std::int64_t{0});
    const std::int64_t longest = count > 0 ? *std::max_element(nanoseconds, nanoseconds + count) : 0;
    const std::int64_t spare = total - longest;
    const bool heavy = total >= kStartShareOfQuantum * quantumPeriod_ && spare >= kStartHandingOutNanoseconds;
    const bool light = total < kStopShareOfQuantum * quantumPeriod_ || spare < kStopHandingOutNanoseconds;
    lightInARow_ = light ? lightInARow_ + 1 : 0;
    if (lightInARow_ >= kLightDispatchesToStop) {
        worthHandingOut_ = false;
        heavySinceLightStretch_ = 0;
        lightInARow_ = 0;
    } else if (heavy) {
        heavySinceLightStretch_ = std::min(heavySinceLightStretch_ + 1, kHeavyDispatchesToStart);
        if (heavySinceLightStretch_ == kHeavyDispatchesToStart) worthHandingOut_ = true;
    }
}

void RenderPool::claimJobs(std::uint32_t generation) {
    std::uint64_t w = word_.load(std::memory_order_acquire);
    // The count travels in the word: read apart from it, a helper done with
    // its job could see the next dispatch's count while the word still
    // holds this generation, and claim past its end a job of that one.
    while (generationOf(w) == generation && indexOf(w) < countOf(w)) {
        if (word_.compare_exchange_weak(w, w + 1, std::memory_order_acq_rel, std::memory_order_acquire)) {
            const std::uint32_t index = indexOf(w);
            runJob(jobs_[index], timed_ ? &jobNanoseconds_[index] : nullptr);
            finished_[index].store(true, std::memory_order_release);
            done_.fetch_add(1, std::memory_order_release);
            w = word_.load(std::memory_order_acquire);
        }
    }
}

bool RenderPool::spinUntil(std::uint32_t seen, std::int64_t deadline) const {
    for (int spins = 0; !newGenerationOrStop(seen); ++spins) {
        if (spins % kSpinsPerClockRead == kSpinsPerClockRead - 1 && monotonicNanoseconds() > deadline) return false;
        cpuPause();
    }
    return true;
}

std::int64_t RenderPool::nextBlockDue(std::int64_t now) const {
    if (blockPeriod_ <= 0 || now - lastDispatch_.load(std::memory_order_relaxed) > kIdleNanoseconds) return 0;
    const std::int64_t start = blockStart_.load(std::memory_order_relaxed);
    const std::int64_t blocksSince = (now - start + kWakeAheadNanoseconds) / blockPeriod_ + 1;
    return start + blocksSince * blockPeriod_;
}

void RenderPool::waitForNewGeneration(std::uint32_t seen) {
    if (spinUntil(seen, monotonicNanoseconds() + kSpinNanoseconds)) return;
    for (;;) {
        const std::int64_t due = nextBlockDue(monotonicNanoseconds());
        if (due == 0) {
            sleepUntilWoken(seen);
            return;
        }
        std::this_thread::sleep_until(
            std::chrono::steady_clock::time_point(std::chrono::nanoseconds(due - kWakeAheadNanoseconds)));
        if (spinUntil(seen, due + kWakeAheadNanoseconds)) return;
    }
}

void RenderPool::sleepUntilWoken(std::uint32_t seen) {
    sleepers_.fetch_add(1, std::memory_order_seq_cst);
    // The ticket is read before the last look at the generation: a dispatch
    // or stop() after that look raises it, so the wait returns at once.
    const std::uint32_t ticket = wakes_.load(std::memory_order_seq_cst);
    if (!newGenerationOrStop(seen)) wakes_.wait(ticket, std::memory_order_acquire);
    sleepers_.fetch_sub(1, std::memory_order_relaxed);
}

void RenderPool::wakeSleepers() {
    wakes_.fetch_add(1, std::memory_order_seq_cst);
    wakes_.notify_all();
}

void RenderPool::workerLoop() {
    DenormalsOff denormalsOff;
    workers_.fetch_add(1, std::memory_order_acq_rel);
    // A worker that starts after a dispatch waits for the next one.
    std::uint32_t seen = generationOf(word_.load(std::memory_order_acquire));
    while (!stopping_.load(std::memory_order_acquire)) {
        waitForNewGeneration(seen);
        if (stopping_.load(std::memory_order_acquire)) break;
        seen = generationOf(word_.load(std::memory_order_acquire));
        claimJobs(seen);
    }
    workers_.fetch_sub(1, std::memory_order_acq_rel);
}

void RenderPool::stop() {
    stopping_.store(true, std::memory_order_seq_cst);
    wakeSleepers();
}

void RenderPool::clearStop() { stopping_.store(false, std::memory_order_release); }

}  // namespace lr8::mix
