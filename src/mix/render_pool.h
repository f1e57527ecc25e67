#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "mix/late_jobs.h"

namespace lr8::wa {
class Node;
}

namespace lr8::mix {

// Lets worker threads process disjoint branches of the node graph in
// parallel with the audio thread during one quantum.
//
// The audio thread, every quantum, in this order: startQuantum(); the graph's
// pre-render only when lateJobRunning() is false (a helper inside a late job
// reads the rendering state it changes); dispatch() of the branch ends, none
// of which holds() names; then the rest of the graph, which reads no output
// of a node holds() names, as of after the dispatch. At the start of each
// device block it calls startBlock(). The jobs of one dispatch must share no
// node, since node processing takes no lock.
//
// Each job of a dispatch is processed once, by the audio thread or by one
// worker, and no worker takes a job of another dispatch: claims are a
// compare-and-swap on one word holding the dispatch's generation, its job
// count and the index of the next job. The audio thread claims jobs too.
// A claimed job cannot be taken back, and a helper can be held inside one (a
// thread of higher priority on its CPU), so the audio thread waits for the
// jobs helpers claimed only up to the wait limit after the dispatch, or the
// block's wait where that is later; what is not done then is left late and
// held as LateJobs states, and the quantum goes on without it. While a late
// job may run, dispatches run on the audio thread.
//
// Untimed dispatches are handed out whenever there are workers and two jobs
// or more. Timed ones are handed out only while recent dispatches came near
// the end of the quantum with work to spare beyond the longest job (the
// constants below), since each worker taking part is one more CPU whose
// stall holds the callback.
//
// A worker out of work spins for kSpinNanoseconds. With a block period it
// then naps until just before the next block is due and spins for that
// block's first dispatch; the audio thread never wakes a napping worker (a
// wake-up is a system call that can hold it for milliseconds), and a worker
// that comes late finds the jobs taken. Without a block period, or without a
// dispatch for kIdleNanoseconds, workers sleep until the next dispatch wakes
// them, the only system call the audio thread makes here.
class RenderPool {
public:
    static constexpr int kMaxJobs = 16;
    // How long a worker looks for the next dispatch after its last job.
    static constexpr std::int64_t kSpinNanoseconds = 60000;
    // How early a napping worker wakes before the next block is due, and half
    // of how long it then looks for that block's first dispatch.
    static constexpr std::int64_t kWakeAheadNanoseconds = 100000;
    // Without a dispatch for this long, workers sleep until one comes.
    static constexpr std::int64_t kIdleNanoseconds = 200000000;
    static constexpr int kSpinsPerClockRead = 64;
    // Timed dispatches are heavy from this share of the quantum's duration
    // in all and this much work beyond the longest job, and light under the
    // lower share or work beyond the longest. Handing out starts at the
    // heavy dispatch that many after the last light stretch: a busy scene's
    // peaks (note starts) bring the deadline near even when most quanta stay
    // under the share, while a job preempted once does not wake the workers.
    // A light stretch is that many light dispatches in a row, about a second
    // of quanta; it stops the handing out, so that light moments of a
    // playing scene never put the workers to sleep, since waking them again
    // is a system call on the audio thread.
    static constexpr double kStartShareOfQuantum = 0.5;
    static constexpr std::int64_t kStartHandingOutNanoseconds = 60000;
    static constexpr int kHeavyDispatchesToStart = 8;
    static constexpr double kStopShareOfQuantum = 0.3;
    static constexpr std::int64_t kStopHandingOutNanoseconds = 30000;
    static constexpr int kLightDispatchesToStop = 384;
    // A wait of the audio thread for jobs that helpers claimed counts as
    // long from this duration on.
    static constexpr std::int64_t kLongWaitNanoseconds = 1000000;
    // The share of the quantum's duration after its dispatch the audio
    // device host lets the audio thread wait for claimed jobs at least: the
    // quantum then still ends within its time, the device's overrun line.
    static constexpr double kWaitShareOfQuantum = 0.75;
    // The share of the device block's duration from its start the audio
    // device host lets the audio thread wait for claimed jobs, where that is
    // longer: a helper that stalls a few milliseconds in a block of several
    // quanta costs nothing, and the quanta after a job left late, which run
    // on the audio thread alone, still have most of the block.
    static constexpr double kWaitShareOfBlock = 0.25;

    RenderPool() = default;
    RenderPool(const RenderPool&) = delete;
    RenderPool& operator=(const RenderPool&) = delete;

    // Audio thread, once per quantum: returns when every job has been
    // processed or is late (see holds()). Only the first kMaxJobs are handed
    // out, in list order (put the longest first: the last one claimed ends
    // the quantum). Without a running worker, with fewer than two jobs, while
    // a late job runs, or when the timed dispatches have been too light to be
    // worth it, the jobs run here, in order. A job holds() names must not be
    // in the list. When nanoseconds is given, nanoseconds[i] receives how
    // long job i took (a late one: how long it had run when left).
    void dispatch(wa::Node* const* jobs, int count, std::int64_t* nanoseconds = nullptr);

    // Audio thread, at the start of every quantum before anything else of
    // it: takes note of late jobs that have ended (see LateJobs).
    void startQuantum() { late_.startQuantum(done_.load(std::memory_order_acquire)); }
    // Audio thread: a helper may still be inside a late job (or not have
    // counted its end yet), so the graph must keep its rendering state this
    // quantum (no pre-render), and nothing is handed out.
    bool lateJobRunning() const { return late_.running(); }
    // Audio thread: the node is a late job this quantum must neither
    // dispatch nor process nor read the outputs of.
    bool holds(const wa::Node* node) const { return late_.holds(node); }

    // Before workers start: the audio device's block duration, which lets
    // workers nap between blocks. 0 (the default) keeps them asleep between
    // dispatches, each dispatch waking them.
    void setBlockPeriod(std::int64_t nanoseconds) { blockPeriod_ = nanoseconds; }
    // Before workers start: how long the audio one dispatch renders lasts,
    // the deadline timed dispatches are weighed against. 0 (the default)
    // weighs only the work beyond the longest job.
    void setQuantumPeriod(std::int64_t nanoseconds) { quantumPeriod_ = nanoseconds; }
    // Before dispatches: how long after a dispatch began the audio thread
    // waits for the jobs helpers claimed before it leaves them late. 0 (the
    // default) waits however long they take.
    void setWaitLimit(std::int64_t nanoseconds) { waitLimit_ = nanoseconds; }
    // Before dispatches: how long after a device block's start (startBlock)
    // the audio thread may wait for claimed jobs, where that ends later than
    // the wait limit after their dispatch. 0 (the default): the limit alone.
    void setBlockWait(std::int64_t nanoseconds) { blockWait_ = nanoseconds; }
    // Audio thread, at the start of each device block.
    void startBlock();

    // Body of each worker thread; returns once stop() is seen.
    void workerLoop();
    // Asks every worker to leave its loop (before the threads are joined):
    // sleeping workers at once, napping ones within one block period.
    void stop();
    // Allows workers again (before new worker threads start).
    void clearStop();

    // Number of threads currently inside workerLoop().
    int workerCount() const { return workers_.load(std::memory_order_acquire); }

    // Any thread: the audio thread's waits for claimed jobs that lasted
    // kLongWaitNanoseconds or longer, the longest wait of all, and the
    // dispatches that left jobs late, since the last call (which resets
    // them).
    struct Waits {
        int longOnes = 0;
        std::int64_t longestNanoseconds = 0;
        int lateOnes = 0;
    };
    Waits takeWaits();

private:
    static std::uint32_t generationOf(std::uint64_t w) { return static_cast<std::uint32_t>(w >> 32); }
    static std::uint32_t countOf(std::uint64_t w) { return static_cast<std::uint32_t>(w >> 16) & 0xFFFFu; }
    static std::uint32_t indexOf(std::uint64_t w) { return static_cast<std::uint32_t>(w) & 0xFFFFu; }

    void runHere(wa::Node* const* jobList, int count, std::int64_t* nanoseconds);
    void handOut(wa::Node* const* jobList, int count, std::int64_t* nanoseconds);
    // Whether the timed jobs of this dispatch make the next worth handing out.
    void judgeWorth(const std::int64_t* nanoseconds, int count);
    void claimJobs(std::uint32_t generation);
    // Audio thread: spins until every job of the dispatch is done or the
    // wait limit after dispatchStart has passed, timing the wait for what
    // helpers still run; what is not done then is left late.
    void waitForClaimedJobs(int count, std::int64_t dispatchStart);
    // Gives the caller the times of the jobs that are done.
    void reportTimes(int count, std::int64_t dispatchStart, std::int64_t* nanoseconds) const;
    void runJob(wa::Node* job, std::int64_t* nanoseconds);
    // Returns once a dispatch after generation seen is published, or stop().
    void waitForNewGeneration(std::uint32_t seen);
    // Spins up to the given time; true when a new generation or stop() came.
    bool spinUntil(std::uint32_t seen, std::int64_t deadline) const;
    // When the block after the latest dispatch is due, or 0 when the pool
    // is idle or knows no block period.
    std::int64_t nextBlockDue(std::int64_t now) const;
    void sleepUntilWoken(std::uint32_t seen);
    void wakeSleepers();
    bool newGenerationOrStop(std::uint32_t seen) const {
        return generationOf(word_.load(std::memory_order_seq_cst)) != seen || stopping_.load(std::memory_order_acquire);
    }

    std::atomic<std::uint64_t> word_{0};
    std::atomic<int> done_{0};
    // Written by the dispatcher before it publishes a generation; read by a
    // claimer only after its compare-and-swap succeeded.
    std::array<wa::Node*, kMaxJobs> jobs_{};
    // Whether the claimers time the jobs, and their times: the pool's own,
    // since a late job's helper writes it after the dispatch returned.
    bool timed_ = false;
    std::array<std::int64_t, kMaxJobs> jobNanoseconds_{};
    // Raised by the claimer as each job of the dispatch ends.
    std::array<std::atomic<bool>, kMaxJobs> finished_{};
    std::atomic<bool> stopping_{false};
    std::atomic<int> workers_{0};
    std::int64_t blockPeriod_ = 0;
    std::int64_t quantumPeriod_ = 0;
    std::int64_t waitLimit_ = 0;
    std::int64_t blockWait_ = 0;
    // Audio thread only: until when the current block lets it wait.
    std::int64_t blockDeadline_ = 0;
    // Audio thread only: the jobs helpers are late with.
    LateJobs<kMaxJobs> late_;
    // Audio thread only: whether timed dispatches are handed out. Untimed
    // ones always are, and leave both as they are.
    bool worthHandingOut_ = false;
    // Heavy dispatches since the last light stretch, and light ones in a row.
    int heavySinceLightStretch_ = 0;
    int lightInARow_ = 0;
    // Steady-clock times of the latest dispatch and of the first dispatch of
    // the latest block.
    std::atomic<std::int64_t> lastDispatch_{0};
    std::atomic<std::int64_t> blockStart_{0};
    // Workers asleep on wakes_, the futex word raised to wake them.
    std::atomic<int> sleepers_{0};
    std::atomic<std::uint32_t> wakes_{0};
    // Written by the audio thread, taken by takeWaits().
    std::atomic<int> longWaits_{0};
    std::atomic<std::int64_t> longestWait_{0};
    std::atomic<int> lateDispatches_{0};
};

}  // namespace lr8::mix
