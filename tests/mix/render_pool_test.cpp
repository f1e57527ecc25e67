#include "mix/render_pool.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/pool_workers.h"
#include "wa/audio_graph.h"
#include "wa/processor_node.h"

namespace lr8::mix {
namespace {

// What one job saw while it ran. Plain fields: the pool itself must make the
// worker's writes visible to the dispatcher.
struct JobRecord {
    int runs = 0;
    std::thread::id thread;
    int order = -1;
};

// A graph with `count` source nodes whose render functions record each run.
class JobGraph {
public:
    explicit JobGraph(int count) : graph(48000.0), records(count) {
        std::lock_guard<std::mutex> lock(graph.mutex());
        for (int i = 0; i < count; ++i) {
            nodes.push_back(graph.createNode<wa::ProcessorNode>(1, [this, i](float* const* channels, int) {
                JobRecord& record = records[i];
                ++record.runs;
                record.thread = std::this_thread::get_id();
                record.order = nextOrder.fetch_add(1);
                const auto end = std::chrono::steady_clock::now() + work;
                while (std::chrono::steady_clock::now() < end) {
                }
                channels[0][0] = static_cast<float>(record.runs);
            }));
        }
    }

    // One quantum: pre-render, dispatch every node, then advance the clock.
    // Timed, the dispatch measures each job as the engine's does.
    void renderQuantum(RenderPool& pool, int count = -1, bool timed = false) {
        graph.preRender();
        std::vector<std::int64_t> nanoseconds(nodes.size());
        pool.dispatch(nodes.data(), count < 0 ? static_cast<int>(nodes.size()) : count,
                      timed ? nanoseconds.data() : nullptr);
        float left[128];
        float right[128];
        graph.pullDestination(left, right);
    }

    int totalRuns() const {
        int total = 0;
        for (const JobRecord& record : records) total += record.runs;
        return total;
    }

    wa::AudioGraph graph;
    std::vector<wa::Node*> nodes;
    std::vector<JobRecord> records;
    std::atomic<int> nextOrder{0};
    // How long each job keeps its thread busy; set between quanta.
    std::chrono::microseconds work{0};

    bool allRanOnThisThread() const {
        for (const JobRecord& record : records) {
            if (record.thread != std::this_thread::get_id()) return false;
        }
        return true;
    }
};

TEST(RenderPool, RunsOnTheCallingThreadWithOneJobOrWithoutWorkers) {
    struct Case {
        int workers;
        int jobs;
    };
    for (const Case c : {Case{0, 5}, Case{2, 1}}) {
        SCOPED_TRACE(testing::Message() << c.workers << " workers, " << c.jobs << " jobs");
        RenderPool pool;
        test::PoolWorkers workers(pool);
        workers.start(c.workers);
        JobGraph jobs(c.jobs);
        jobs.renderQuantum(pool);
        for (int i = 0; i < c.jobs; ++i) {
            const JobRecord& record = jobs.records[i];
            EXPECT_EQ(record.runs, 1);
            EXPECT_EQ(record.thread, std::this_thread::get_id());
            EXPECT_EQ(record.order, i) << "jobs run in list order";
        }
    }
}

TEST(RenderPool, HandsOutOnlySixteenOfSeventeenJobs) {
    for (int workerCount : {0, 3}) {
        SCOPED_TRACE(testing::Message() << workerCount << " workers");
        RenderPool pool;
        test::PoolWorkers workers(pool);
        workers.start(workerCount);
        JobGraph jobs(17);
        jobs.renderQuantum(pool);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(jobs.records[i].runs, 1) << "job " << i;
        EXPECT_EQ(jobs.records[16].runs, 0);
    }
}

TEST(RenderPool, WorkersTakeJobsAndEachJobRunsOncePerQuantum) {
    RenderPool pool;
    test::PoolWorkers workers(pool);
    workers.start(3);
    JobGraph jobs(5);
    for (int q = 1; q <= 400; ++q) {
        jobs.renderQuantum(pool);
        for (const JobRecord& record : jobs.records) ASSERT_EQ(record.runs, q);
    }
}

// Two jobs that each wait (bounded) until the other has started: both can
// only see the other when two threads run them at once.
class ParallelPair {
public:
    explicit ParallelPair(std::chrono::milliseconds patience) : graph(48000.0) {
        std::lock_guard<std::mutex> lock(graph.mutex());
        for (int i = 0; i < 2; ++i) {
            nodes.push_back(graph.createNode<wa::ProcessorNode>(1, [this, i, patience](float* const*, int) {
                started[i].store(true);
                const auto deadline = std::chrono::steady_clock::now() + patience;
                while (!started[1 - i].load() && std::chrono::steady_clock::now() < deadline) {
                    std::this_thread::yield();
                }
                sawOther[i].store(started[1 - i].load());
                if (std::this_thread::get_id() != dispatcher) {
                    const auto end = std::chrono::steady_clock::now() + helperKeepsOn;
                    while (std::chrono::steady_clock::now() < end) {
                    }
                }
            }));
        }
    }

    // How long the job a helper runs goes on after both started, while the
    // dispatcher's own job is done.
    std::chrono::microseconds helperKeepsOn{0};

    // One quantum; true when each job saw the other one start.
    bool renderInParallel(RenderPool& pool) {
        dispatcher = std::this_thread::get_id();
        for (int i = 0; i < 2; ++i) {
            started[i].store(false);
            sawOther[i].store(false);
        }
        graph.preRender();
        pool.dispatch(nodes.data(), 2);
        float left[128];
        float right[128];
        graph.pullDestination(left, right);
        return sawOther[0].load() && sawOther[1].load();
    }

private:
    wa::AudioGraph graph;
    std::vector<wa::Node*> nodes;
    std::array<std::atomic<bool>, 2> started{};
    std::array<std::atomic<bool>, 2> sawOther{};
    std::thread::id dispatcher;
};

TEST(RenderPool, JobsOfOneDispatchRunInParallel) {
    RenderPool pool;
    test::PoolWorkers workers(pool);
    workers.start(1);
    ParallelPair pair(std::chrono::seconds(2));
    EXPECT_TRUE(pair.renderInParallel(pool));
}

// The audio thread cannot take back a job a helper is inside; it counts the
// waits for one that last a millisecond or more.
TEST(RenderPool, CountsTheLongWaitsForJobsAHelperClaimed) {
    RenderPool pool;
    test::PoolWorkers workers(pool);
    workers.start(1);
    ParallelPair pair(std::chrono::seconds(2));
    pair.helperKeepsOn = std::chrono::milliseconds(20);
    // The dispatcher's wait lasts what is left of the helper's 20 ms once its
    // own job is done; a busy machine may hold the dispatcher back for most
    // of that, so quanta are tried until one counts a long wait. One helper
    // job per quantum: never more than one long wait in a quantum.
    RenderPool::Waits slow;
    std::chrono::steady_clock::duration quantum{};
    for (int attempt = 0; attempt < 20 && slow.longOnes == 0; ++attempt) {
        const auto begin = std::chrono::steady_clock::now();
        EXPECT_TRUE(pair.renderInParallel(pool));
        quantum = std::chrono::steady_clock::now() - begin;
        slow = pool.takeWaits();
        EXPECT_LE(slow.longOnes, 1) << "attempt " << attempt;
    }
    EXPECT_EQ(slow.longOnes, 1);
    EXPECT_GE(slow.longestNanoseconds, RenderPool::kLongWaitNanoseconds);
    EXPECT_LE(slow.longestNanoseconds, std::chrono::nanoseconds(quantum).count()) << "a wait within the quantum";
    const RenderPool::Waits taken = pool.takeWaits();
    EXPECT_EQ(taken.longOnes, 0) << "taking resets";
    EXPECT_EQ(taken.longestNanoseconds, 0);
}

// The dispatcher orders its jobs by how long they took last time.
TEST(RenderPool, ReportsHowLongEachJobTook) {
    for (int workerCount : {0, 2}) {
        SCOPED_TRACE(testing::Message() << workerCount << " workers");
        RenderPool pool;
        test::PoolWorkers workers(pool);
        workers.start(workerCount);
        wa::AudioGraph graph(48000.0);
        // Ten milliseconds apart, so that a loaded machine preempting the
        // empty job still leaves it the shortest.
        const std::array<std::chrono::microseconds, 3> spans{
            std::chrono::microseconds(0), std::chrono::microseconds(30000), std::chrono::microseconds(10000)};
        std::vector<wa::Node*> nodes;
        {
            std::lock_guard<std::mutex> lock(graph.mutex());
            for (auto span : spans) {
                nodes.push_back(graph.createNode<wa::ProcessorNode>(1, [span](float* const*, int) {
                    const auto end = std::chrono::steady_clock::now() + span;
                    while (std::chrono::steady_clock::now() < end) {
                    }
                }));
            }
        }
        std::array<std::int64_t, 3> nanoseconds{-1, -1, -1};
        graph.preRender();
        pool.dispatch(nodes.data(), 3, nanoseconds.data());
        for (std::size_t i = 0; i < spans.size(); ++i) {
            EXPECT_GE(nanoseconds[i], std::chrono::nanoseconds(spans[i]).count()) << "job " << i;
        }
        EXPECT_LT(nanoseconds[0], nanoseconds[2]);
    }
}

TEST(RenderPool, StopDrainsSleepingWorkersAndClearStopAllowsNewOnes) {
    RenderPool pool;
    test::PoolWorkers workers(pool);
    workers.start(3);
    // Long enough for every worker to pass its spin and fall asleep.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    JobGraph jobs(4);
    jobs.renderQuantum(pool);
    EXPECT_EQ(jobs.totalRuns(), 4);

    // Woken at once: sleeping workers have no time-out to wait for. The
    // shortest of a few stops is the one a busy machine disturbed least.
    auto shortestStop = std::chrono::steady_clock::duration::max();
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0) {
            workers.start(3);
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
        const auto before = std::chrono::steady_clock::now();
        workers.stop();
        shortestStop = std::min(shortestStop, std::chrono::steady_clock::now() - before);
        EXPECT_EQ(pool.workerCount(), 0);
    }
    EXPECT_LT(shortestStop, std::chrono::milliseconds(90));

    workers.start(2);
    EXPECT_EQ(pool.workerCount(), 2);
    jobs.renderQuantum(pool);
    EXPECT_EQ(jobs.totalRuns(), 8);
}

// How often a thread of this process gave up its CPU of its own accord.
long voluntarySwitches(pid_t tid) {
    std::ifstream status("/proc/self/task/" + std::to_string(tid) + "/status");
    const std::string key = "voluntary_ctxt_switches:";
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
    }
    return -1;
}

// Worker threads that tell their kernel thread ids.
class CountedWorkers {
public:
    CountedWorkers(RenderPool& pool, int count) : pool_(pool), tids_(count) {
        pool_.clearStop();
        for (int i = 0; i < count; ++i) {
            threads_.emplace_back([this, i] {
                tids_[i].store(gettid());
                pool_.workerLoop();
            });
        }
        while (pool_.workerCount() < count) std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    ~CountedWorkers() {
        pool_.stop();
        for (std::thread& thread : threads_) thread.join();
    }
    long switches() const {
        long total = 0;
        for (const auto& tid : tids_) total += voluntarySwitches(tid.load());
        return total;
    }

private:
    RenderPool& pool_;
    std::vector<std::atomic<pid_t>> tids_;
    std::vector<std::thread> threads_;
};

// Between dispatches an idle pool costs nothing: its workers sleep without a
// time-out, and the next dispatch still finds them within its quantum.
TEST(RenderPool, IdleWorkersSleepUntilTheNextDispatchWakesThem) {
    RenderPool pool;
    CountedWorkers workers(pool, 3);
    JobGraph jobs(4);
    jobs.renderQuantum(pool);
    // Long enough for every worker to pass its spin and fall asleep.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const long before = workers.switches();
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    EXPECT_EQ(workers.switches(), before) << "an idle worker woke up";

    ParallelPair pair(std::chrono::seconds(2));
    EXPECT_TRUE(pair.renderInParallel(pool)) << "no sleeping worker woke for the dispatch";
}

// With the device's block period known, workers out of work nap until the
// next block is due. The audio thread never wakes them: a wake-up is a system
// call that can hold it for milliseconds. A dispatch that comes while they
// nap runs on the calling thread alone.
TEST(RenderPool, WorkersNappingBetweenBlocksAreNotWokenByTheCaller) {
    RenderPool pool;
    pool.setBlockPeriod(std::chrono::nanoseconds(std::chrono::seconds(1)).count());
    CountedWorkers workers(pool, 2);
    JobGraph jobs(4);
    jobs.renderQuantum(pool);
    EXPECT_EQ(jobs.totalRuns(), 4);
    // Long after the workers' spin, long before the next block is due.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const long before = workers.switches();
    ParallelPair pair(std::chrono::milliseconds(20));
    EXPECT_FALSE(pair.renderInParallel(pool)) << "a napping worker took a job";
    EXPECT_EQ(workers.switches(), before) << "a napping worker was woken";
}

// Timed dispatches hand out only work worth a worker: jobs that take almost
// nothing (a quiet slot and idle drums) run on the calling thread and leave the
// sleeping workers asleep; once the jobs besides the longest take a while for
// several quanta, workers are woken and take some, and light moments do not
// put them back to sleep.
TEST(RenderPool, TimedDispatchesHandOutOnlyWorkWorthAWorker) {
    RenderPool pool;
    CountedWorkers workers(pool, 3);
    // Two jobs: what the pool weighs is the shorter one, which stays light
    // even in a sanitizer build.
    JobGraph jobs(2);
    // Long enough for every worker to pass its spin and fall asleep.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const long before = workers.switches();
    for (int q = 0; q < 200; ++q) {
        jobs.renderQuantum(pool, -1, true);
        ASSERT_TRUE(jobs.allRanOnThisThread()) << "a light job was handed out in quantum " << q;
    }
    EXPECT_EQ(workers.switches(), before) << "a worker woke for light work";

    jobs.work = std::chrono::microseconds(200);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool handedOut = false;
    while (!handedOut && std::chrono::steady_clock::now() < deadline) {
        jobs.renderQuantum(pool, -1, true);
        handedOut = !jobs.allRanOnThisThread();
    }
    EXPECT_TRUE(handedOut) << "heavy jobs never reached a worker";

    // A light moment keeps handing out (sleeping workers are woken for it);
    // a long light stretch stops it again.
    jobs.work = std::chrono::microseconds(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const long beforeLightMoment = workers.switches();
    for (int q = 0; q < 50; ++q) jobs.renderQuantum(pool, -1, true);
    // Woken workers count once they fall asleep again.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_GT(workers.switches(), beforeLightMoment) << "a light moment stopped the handing out at once";
    // A job preempted by a busy machine starts the light stretch over, so
    // the stretch is tried a few times before the test gives up.
    bool stopped = false;
    for (int attempt = 0; attempt < 10 && !stopped; ++attempt) {
        for (int q = 0; q < 2 * RenderPool::kLightDispatchesToStop; ++q) jobs.renderQuantum(pool, -1, true);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const long afterLongLight = workers.switches();
        stopped = true;
        for (int q = 0; q < 50; ++q) {
            jobs.renderQuantum(pool, -1, true);
            stopped = stopped && jobs.allRanOnThisThread();
        }
        stopped = stopped && workers.switches() == afterLongLight;
    }
    EXPECT_TRUE(stopped) << "still handed out after long light stretches";
}

// Each worker taking part is one more CPU whose stall holds the callback, so
// with the quantum's duration known, work the audio thread finishes well
// within it stays there even when a worker could take some. Quanta that
// bring the audio thread near the end of its quantum are handed out, even
// when they are a busy scene's peaks among lighter ones.
TEST(RenderPool, TimedDispatchesHandOutOnlyWhenTheQuantumsEndComesNear) {
    constexpr auto kQuantum = std::chrono::milliseconds(4);
    // Beyond the longest job by far more than a worker's worth, yet a
    // sixth of the quantum in all.
    constexpr auto kFarFromTheEnd = std::chrono::microseconds(300);
    // Three quarters of the quantum in all.
    constexpr auto kNearTheEnd = std::chrono::microseconds(1500);
    // A quantum whose thread a busy machine takes away looks near its end
    // too, and rightly counts towards handing out; so the far stretch is
    // kept short (three times the heavy dispatches that start it) and tried
    // on a fresh pool a few times before the test gives up.
    bool stayed = false;
    for (int attempt = 0; attempt < 10 && !stayed; ++attempt) {
        RenderPool pool;
        pool.setQuantumPeriod(std::chrono::nanoseconds(kQuantum).count());
        CountedWorkers workers(pool, 3);
        JobGraph jobs(2);
        jobs.work = kFarFromTheEnd;
        stayed = true;
        for (int q = 0; q < 3 * RenderPool::kHeavyDispatchesToStart && stayed; ++q) {
            jobs.renderQuantum(pool, -1, true);
            stayed = jobs.allRanOnThisThread();
        }
    }
    EXPECT_TRUE(stayed) << "work far from the deadline was handed out in every try";

    RenderPool pool;
    pool.setQuantumPeriod(std::chrono::nanoseconds(kQuantum).count());
    CountedWorkers workers(pool, 3);
    JobGraph jobs(2);
    // A peak every twentieth quantum.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool handedOut = false;
    for (int q = 0; !handedOut && std::chrono::steady_clock::now() < deadline; ++q) {
        jobs.work = q % 20 == 0 ? kNearTheEnd : kFarFromTheEnd;
        jobs.renderQuantum(pool, -1, true);
        handedOut = !jobs.allRanOnThisThread();
    }
    EXPECT_TRUE(handedOut) << "the peaks never reached a worker";
}

// Jobs of which the first one a helper runs after hold() stops inside until
// release(), as a helper does when a thread of higher priority takes its CPU.
class HeldJobs {
public:
    static constexpr auto kWork = std::chrono::microseconds(300);

    explicit HeldJobs(int count) : graph(48000.0), runs(count) {
        std::lock_guard<std::mutex> lock(graph.mutex());
        for (int i = 0; i < count; ++i) {
            nodes.push_back(graph.createNode<wa::ProcessorNode>(1, [this, i](float* const*, int) {
                runs[i].fetch_add(1);
                const auto end = std::chrono::steady_clock::now() + kWork;
                while (std::chrono::steady_clock::now() < end) {
                }
                if (std::this_thread::get_id() == dispatcher) {
                    if (dispatcherAwaitsHold.exchange(false)) waitUntilHolding();
                    return;
                }
                if (!armed.exchange(false)) return;
                held.store(i);
                holding.store(true);
                const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (!released.load() && std::chrono::steady_clock::now() < limit) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                holding.store(false);
            }));
        }
    }

    // Arms the next job a helper runs to hold it. With dispatcherWaits, the
    // dispatcher's own job of the next dispatch waits until a helper is
    // held, so that this dispatch leaves a job late.
    void hold(bool dispatcherWaits = false) {
        dispatcher = std::this_thread::get_id();
        held.store(-1);
        released.store(false);
        dispatcherAwaitsHold.store(dispatcherWaits);
        armed.store(true);
    }

    // Lets the held helper go and returns once it is out of the job.
    void release() {
        released.store(true);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (holding.load() && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
    }

    void waitUntilHolding() const {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!holding.load() && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
    }

    // One quantum of the listed jobs, as the engine renders it.
    void renderQuantum(RenderPool& pool, const std::vector<wa::Node*>& list) {
        pool.startQuantum();
        if (!pool.lateJobRunning()) graph.preRender();
        pool.dispatch(list.data(), static_cast<int>(list.size()));
        float left[128];
        float right[128];
        graph.pullDestination(left, right);
    }

    std::vector<wa::Node*> allBut(int skipped) const {
        std::vector<wa::Node*> list;
        for (int i = 0; i < static_cast<int>(nodes.size()); ++i) {
            if (i != skipped) list.push_back(nodes[i]);
        }
        return list;
    }

    wa::AudioGraph graph;
    std::vector<wa::Node*> nodes;
    std::vector<std::atomic<int>> runs;
    std::thread::id dispatcher;
    std::atomic<bool> armed{false};
    std::atomic<bool> dispatcherAwaitsHold{false};
    std::atomic<bool> released{false};
    std::atomic<bool> holding{false};
    std::atomic<int> held{-1};
};

// The audio thread waits for a claimed job only up to the limit after its
// dispatch. A helper held inside one for seconds costs the quantum no more:
// the job is left late, later quanta run the other jobs on the audio thread
// and hand nothing out, and the late job stays the helper's until the quantum
// after the one that sees it ended; the one after that dispatches it again.
TEST(RenderPool, AJobAHelperIsHeldInIsLeftLateUntilTheQuantumAfterItEnds) {
    constexpr auto kWaitLimit = std::chrono::milliseconds(100);
    RenderPool pool;
    pool.setWaitLimit(std::chrono::nanoseconds(kWaitLimit).count());
    test::PoolWorkers workers(pool);
    workers.start(2);
    HeldJobs jobs(3);
    jobs.hold();
    // Until a helper takes a job: the audio thread takes the first itself.
    auto longestQuantum = std::chrono::steady_clock::duration::zero();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (jobs.held.load() < 0 && std::chrono::steady_clock::now() < giveUp) {
        const auto start = std::chrono::steady_clock::now();
        jobs.renderQuantum(pool, jobs.nodes);
        longestQuantum = std::max(longestQuantum, std::chrono::steady_clock::now() - start);
    }
    const int held = jobs.held.load();
    ASSERT_GE(held, 0) << "no helper took a job";
    EXPECT_TRUE(jobs.holding.load()) << "the quantum waited for the held helper";
    EXPECT_LT(longestQuantum, std::chrono::seconds(10));
    wa::Node* heldNode = jobs.nodes[held];
    EXPECT_TRUE(pool.lateJobRunning());
    EXPECT_TRUE(pool.holds(heldNode));
    for (int i = 0; i < 3; ++i) {
        if (i != held) {
            EXPECT_FALSE(pool.holds(jobs.nodes[i])) << "job " << i << " ended in time";
        }
    }
    const RenderPool::Waits waits = pool.takeWaits();
    EXPECT_EQ(waits.lateOnes, 1);
    EXPECT_GE(waits.longestNanoseconds, std::chrono::nanoseconds(kWaitLimit).count() / 2);

    // While it is held the other jobs run once a quantum, all here.
    const int heldRuns = jobs.runs[held].load();
    for (int q = 0; q < 5; ++q) {
        const std::vector<int> before{jobs.runs[0].load(), jobs.runs[1].load(), jobs.runs[2].load()};
        const auto start = std::chrono::steady_clock::now();
        jobs.renderQuantum(pool, jobs.allBut(held));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "a quantum waited";
        EXPECT_TRUE(jobs.holding.load());
        EXPECT_TRUE(pool.lateJobRunning());
        EXPECT_TRUE(pool.holds(heldNode));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(jobs.runs[i].load(), before[i] + (i == held ? 0 : 1)) << "job " << i;
    }
    EXPECT_EQ(pool.takeWaits().longOnes, 0) << "nothing handed out beside a late job";

    jobs.release();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int quantaUntilSeen = 0;
    while (pool.lateJobRunning() && std::chrono::steady_clock::now() < limit) {
        jobs.renderQuantum(pool, jobs.allBut(held));
        ++quantaUntilSeen;
    }
    ASSERT_FALSE(pool.lateJobRunning()) << "the end of the held job was never seen";
    EXPECT_TRUE(pool.holds(heldNode)) << "the quantum that sees the end still leaves the job out";
    EXPECT_EQ(jobs.runs[held].load(), heldRuns);
    jobs.renderQuantum(pool, jobs.nodes);
    EXPECT_FALSE(pool.holds(heldNode));
    EXPECT_EQ(jobs.runs[held].load(), heldRuns + 1) << "dispatched again the quantum after";
    EXPECT_GT(quantaUntilSeen, 0);
}

// The quantum that sees a late job end still leaves that job out, and may
// hand out work again. When that dispatch leaves another job late, the first
// job stays out of this quantum all the same (a helper may have stamped its
// nodes with this quantum's frame) and comes back in the next, while the
// second stays out until the quantum after its own end.
TEST(RenderPool, AJobThatEndedStaysOutOfItsQuantumWhenThatQuantumLeavesAnotherLate) {
    RenderPool pool;
    pool.setWaitLimit(std::chrono::nanoseconds(std::chrono::milliseconds(250)).count());
    test::PoolWorkers workers(pool);
    workers.start(2);
    HeldJobs jobs(3);
    jobs.hold(true);
    jobs.renderQuantum(pool, jobs.nodes);
    const int first = jobs.held.load();
    ASSERT_GE(first, 0) << "no helper took a job";
    ASSERT_TRUE(pool.holds(jobs.nodes[first]));
    jobs.release();

    // Quanta until one sees the first job's end; that one hands out the
    // others again, and a helper is held in one of them.
    const std::vector<wa::Node*> others = jobs.allBut(first);
    bool endSeen = false;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!endSeen && std::chrono::steady_clock::now() < giveUp) {
        pool.startQuantum();
        endSeen = !pool.lateJobRunning();
        if (endSeen) {
            jobs.graph.preRender();
            jobs.hold(true);
        }
        pool.dispatch(others.data(), static_cast<int>(others.size()));
        if (!endSeen) {
            float left[128];
            float right[128];
            jobs.graph.pullDestination(left, right);
        }
    }
    ASSERT_TRUE(endSeen) << "the end of the first held job was never seen";
    const int second = jobs.held.load();
    ASSERT_GE(second, 0) << "no helper took a job of the second dispatch";
    ASSERT_NE(second, first);
    EXPECT_TRUE(pool.lateJobRunning());
    EXPECT_TRUE(pool.holds(jobs.nodes[second]));
    EXPECT_TRUE(pool.holds(jobs.nodes[first])) << "the quantum that sees the first job end still leaves it out";
    float left[128];
    float right[128];
    jobs.graph.pullDestination(left, right);

    const int firstRuns = jobs.runs[first].load();
    jobs.renderQuantum(pool, jobs.allBut(second));
    EXPECT_FALSE(pool.holds(jobs.nodes[first]));
    EXPECT_EQ(jobs.runs[first].load(), firstRuns + 1) << "the first job runs again the quantum after";
    EXPECT_TRUE(pool.holds(jobs.nodes[second]));

    jobs.release();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (pool.lateJobRunning() && std::chrono::steady_clock::now() < limit) {
        jobs.renderQuantum(pool, jobs.allBut(second));
    }
    ASSERT_FALSE(pool.lateJobRunning()) << "the end of the second held job was never seen";
    EXPECT_TRUE(pool.holds(jobs.nodes[second]));
    EXPECT_FALSE(pool.holds(jobs.nodes[first]));
    jobs.renderQuantum(pool, jobs.nodes);
    EXPECT_FALSE(pool.holds(jobs.nodes[second]));
    EXPECT_EQ(pool.takeWaits().lateOnes, 2);
}

// Within a device block that has room, the audio thread waits for a held
// helper past the quantum's limit: a stall shorter than the block's share
// costs no branch.
TEST(RenderPool, AHelperHeldWithinTheBlocksWaitIsWaitedFor) {
    RenderPool pool;
    pool.setWaitLimit(1);  // a nanosecond: alone, any hold would leave the job late
    pool.setBlockWait(std::chrono::nanoseconds(std::chrono::seconds(60)).count());
    test::PoolWorkers workers(pool);
    workers.start(2);
    HeldJobs jobs(3);
    jobs.hold();
    std::thread releaser([&jobs] {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!jobs.holding.load() && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Held for a while, as a thread of higher priority would hold it.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        jobs.released.store(true);
    });
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (jobs.held.load() < 0 && std::chrono::steady_clock::now() < giveUp) {
        pool.startBlock();
        jobs.renderQuantum(pool, jobs.nodes);
    }
    releaser.join();
    ASSERT_GE(jobs.held.load(), 0) << "no helper took a job";
    EXPECT_FALSE(pool.lateJobRunning());
    EXPECT_FALSE(pool.holds(jobs.nodes[static_cast<std::size_t>(jobs.held.load())]));
    EXPECT_EQ(pool.takeWaits().lateOnes, 0);
}

// Thousands of quanta while workers come and go; run under ThreadSanitizer
// by `make test-tsan`.
TEST(RenderPoolStress, QuantaWhileWorkersStartAndStop) {
    RenderPool pool;
    test::PoolWorkers workers(pool);
    JobGraph jobs(5);
    constexpr int kRounds = 24;
    constexpr int kQuantaPerRound = 150;
    int quanta = 0;
    for (int round = 0; round < kRounds; ++round) {
        workers.start(round % 4);
        for (int q = 0; q < kQuantaPerRound; ++q) {
            jobs.renderQuantum(pool);
            ++quanta;
            for (const JobRecord& record : jobs.records) ASSERT_EQ(record.runs, quanta);
        }
        if (round % 3 == 0) workers.stop();
    }
}

TEST(RenderPoolStress, WorkersJoiningMidStreamWaitForTheNextDispatch) {
    RenderPool pool;
    JobGraph jobs(5);
    std::vector<std::thread> late;
    pool.clearStop();
    for (int q = 1; q <= 2000; ++q) {
        if (q % 500 == 0) late.emplace_back([&pool] { pool.workerLoop(); });
        jobs.renderQuantum(pool);
        for (const JobRecord& record : jobs.records) ASSERT_EQ(record.runs, q);
    }
    pool.stop();
    for (std::thread& thread : late) thread.join();
    EXPECT_EQ(pool.workerCount(), 0);
}

// Jobs of which two in three that a helper runs end only after the quantum
// that handed them out has ended, so that a dispatch a helper takes part in
// is mostly left late, and the quantum that sees its end, handing out again,
// often leaves another late. Each run notes the frame it rendered.
class LateOnHelpers {
public:
    explicit LateOnHelpers(int count) : graph(48000.0), frames(count) {
        std::lock_guard<std::mutex> lock(graph.mutex());
        for (int i = 0; i < count; ++i) {
            nodes.push_back(graph.createNode<wa::ProcessorNode>(1, [this, i](float* const*, int) {
                const std::uint64_t frame = graph.currentFrame();
                const bool onHelper = std::this_thread::get_id() != dispatcher;
                // The audio thread's own job lasts long enough for the
                // helpers to come and take the others.
                const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(onHelper ? 30 : 200);
                while (std::chrono::steady_clock::now() < end) {
                }
                if (onHelper && helperJobs.fetch_add(1) % 3 != 2) {
                    helpersInside.fetch_add(1);
                    const int seen = quantaEnded.load();
                    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                    while (quantaEnded.load() == seen && std::chrono::steady_clock::now() < giveUp) {
                        std::this_thread::yield();
                    }
                    std::this_thread::sleep_for(std::chrono::microseconds(100 * (frame / 128 % 3)));
                    lateRuns.fetch_add(1);
                    helpersInside.fetch_sub(1);
                }
                // A plain field: the pool must order it before the audio
                // thread's read once the job is no longer held.
                frames[i] = frame;
            }));
        }
    }

    // Until no helper is inside a late job, so that the next quantum most
    // likely sees its end.
    void waitForHelpersToLeave() const {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (helpersInside.load() > 0 && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
    }

    wa::AudioGraph graph;
    std::vector<wa::Node*> nodes;
    std::vector<std::uint64_t> frames;
    std::thread::id dispatcher = std::this_thread::get_id();
    std::atomic<int> quantaEnded{0};
    std::atomic<int> helperJobs{0};
    std::atomic<int> helpersInside{0};
    std::atomic<int> lateRuns{0};
};

// Thousands of quanta as the engine renders them, with jobs left late in many
// quanta and in quanta in a row: at the end of each dispatch every job is
// rendered for that quantum or held, never left out and let go. Run under
// ThreadSanitizer by `make test-tsan`.
TEST(RenderPoolStress, JobsLeftLateInQuantaInARowAreEachRenderedOrHeld) {
    RenderPool pool;
    pool.setWaitLimit(std::chrono::nanoseconds(std::chrono::milliseconds(1)).count());
    test::PoolWorkers workers(pool);
    workers.start(2);
    LateOnHelpers jobs(3);
    int lateInARow = 0;
    bool lateBefore = false;
    for (int q = 0; q < 2000; ++q) {
        pool.startQuantum();
        if (!pool.lateJobRunning()) jobs.graph.preRender();
        std::vector<wa::Node*> list;
        for (wa::Node* node : jobs.nodes) {
            if (!pool.holds(node)) list.push_back(node);
        }
        pool.dispatch(list.data(), static_cast<int>(list.size()));
        const std::uint64_t frame = jobs.graph.currentFrame();
        for (std::size_t i = 0; i < jobs.nodes.size(); ++i) {
            if (!pool.holds(jobs.nodes[i])) {
                ASSERT_EQ(jobs.frames[i], frame) << "job " << i << " neither rendered nor held in quantum " << q;
            }
        }
        const bool late = pool.takeWaits().lateOnes > 0;
        if (late && lateBefore) ++lateInARow;
        lateBefore = late;
        float left[128];
        float right[128];
        jobs.graph.pullDestination(left, right);
        jobs.quantaEnded.fetch_add(1);
        if (q % 2 == 0) jobs.waitForHelpersToLeave();
    }
    jobs.waitForHelpersToLeave();
    workers.stop();
    EXPECT_GT(jobs.lateRuns.load(), 0);
    EXPECT_GT(lateInARow, 0) << "no quantum that saw a late job end left another late";
}

}  // namespace
}  // namespace lr8::mix
