#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace lr8::wa {
class Node;
}

namespace lr8::mix {

// Lets up to a few worker threads process independent branches of the node
// graph in parallel with the audio thread during one quantum.
//
// The audio thread publishes a short list of nodes with dispatch(), claims
// jobs itself and spins until every job is done. Claims are exclusive by a
// compare-and-swap on one 64-bit word: the dispatch generation in the high
// half, the index of the next job in the low half, so a worker can never take
// a job of an older dispatch. Workers spin briefly after each dispatch and
// then sleep on a condition variable; the audio thread never waits for the
// pool mutex.
//
// The jobs of one dispatch must be disjoint branches of the graph, since node
// processing takes no lock.
class RenderPool {
public:
    static constexpr int kMaxJobs = 16;
    static constexpr std::int64_t kSpinNanoseconds = 60000;
    static constexpr int kSpinsPerClockRead = 64;
    static constexpr int kSleepTimeoutMs = 100;

    RenderPool() = default;
    RenderPool(const RenderPool&) = delete;
    RenderPool& operator=(const RenderPool&) = delete;

    // Audio thread, once per quantum: returns when every job has been
    // processed. Only the first kMaxJobs are handed out, in list order (put
    // the longest first: the last one claimed ends the quantum). Without a
    // running worker, or with fewer than two jobs, the jobs run here, in
    // order. When nanoseconds is given, nanoseconds[i] receives how long job
    // i took.
    void dispatch(wa::Node* const* jobs, int count, std::int64_t* nanoseconds = nullptr);

    // Body of each worker thread; returns once stop() is seen.
    void workerLoop();
    // Asks every worker to leave its loop (before the threads are joined).
    void stop();
    // Allows workers again (before new worker threads start).
    void clearStop();

    // Number of threads currently inside workerLoop().
    int workerCount() const { return workers_.load(std::memory_order_acquire); }

private:
    static std::uint32_t generationOf(std::uint64_t w) { return static_cast<std::uint32_t>(w >> 32); }
    static std::uint32_t indexOf(std::uint64_t w) { return static_cast<std::uint32_t>(w); }

    void claimJobs(std::uint32_t generation);
    void runJob(wa::Node* job, std::int64_t* nanoseconds);
    // Spins up to kSpinNanoseconds, then sleeps until woken or timed out.
    void waitForNewGeneration(std::uint32_t seen);
    bool generationIs(std::uint32_t generation) const {
        return generationOf(word_.load(std::memory_order_acquire)) == generation;
    }

    std::atomic<std::uint64_t> word_{0};
    std::atomic<int> jobCount_{0};
    std::atomic<int> done_{0};
    // Written by the dispatcher before it publishes a generation; read by a
    // claimer only after its compare-and-swap succeeded.
    std::array<wa::Node*, kMaxJobs> jobs_{};
    std::int64_t* nanoseconds_ = nullptr;
    std::atomic<bool> stopping_{false};
    std::atomic<int> workers_{0};
    std::mutex sleepMutex_;
    std::condition_variable wake_;
};

}  // namespace lr8::mix
