/*
 * Checks that holding a ModelLock puts the holding thread under SCHED_FIFO and that its last
 * release brings the earlier policy back. One test reads the scheduling policy after each step of
 * nested and tried locking. The other pins competing threads to the holder's CPU and compares wall
 * time with CPU time during a hold. Both skip where the system refuses real-time scheduling.
 */
#include "session/model_lock.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace lr8::app {
namespace {

int policyOfThisThread() {
    int policy = 0;
    sched_param param{};
    pthread_getschedparam(pthread_self(), &policy, &param);
    return policy;
}

// Asked on a thread of its own, which ends with the answer.
bool realtimeAllowed() {
    return std::async(std::launch::async, [] { return ModelLock::raiseThisThread(); }).get();
}

void pinThisThread(int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    pthread_setaffinity_np(pthread_self(), sizeof set, &set);
}

// Counts only the time this thread has actually run, so time spent preempted shows as a gap
// between this clock and steady_clock.
std::chrono::nanoseconds cpuTimeOfThisThread() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

TEST(ModelLock, AHolderRunsAtTheLocksPriorityUntilItsLastRelease) {
    if (!realtimeAllowed()) GTEST_SKIP() << "the system refuses real-time scheduling";
    // The policy changes happen on a separate thread, so the test runner's own thread keeps its
    // policy even if an expectation fails.
    std::async(std::launch::async, [] {
        ModelLock lock;
        const int ordinary = policyOfThisThread();
        lock.lock();
        EXPECT_EQ(policyOfThisThread(), SCHED_FIFO);
        // Nests to depth two, so the unlock that follows still leaves one hold.
        lock.lock();
        lock.unlock();
        EXPECT_EQ(policyOfThisThread(), SCHED_FIFO) << "lowered while still held";
        lock.unlock();
        EXPECT_EQ(policyOfThisThread(), ordinary);
        ASSERT_TRUE(lock.try_lock());
        EXPECT_EQ(policyOfThisThread(), SCHED_FIFO);
        lock.unlock();
        EXPECT_EQ(policyOfThisThread(), ordinary);
    }).get();
}

// A machine busy with other work: ordinary threads share the holder's CPU.
// The hold takes as long as its own work, not the CPU's share of it.
TEST(ModelLock, OrdinaryThreadsOnTheHoldersCpuDoNotStretchTheHold) {
    if (!realtimeAllowed()) GTEST_SKIP() << "the system refuses real-time scheduling";
    constexpr auto kWork = std::chrono::milliseconds(30);
    constexpr int kBusyThreads = 3;
    const int cpu = sched_getcpu();
    std::atomic<bool> stop{false};
    std::vector<std::thread> busy;
    for (int i = 0; i < kBusyThreads; ++i) {
        busy.emplace_back([&] {
            pinThisThread(cpu);
            while (!stop.load(std::memory_order_relaxed)) {
            }
        });
    }
    ModelLock lock;
    const auto held = std::async(std::launch::async, [&] {
                          pinThisThread(cpu);
                          const std::lock_guard<ModelLock> hold(lock);
                          const auto start = std::chrono::steady_clock::now();
                          // The loop ends after 30 ms of CPU time, so held is 30 ms plus the time
                          // other threads had the CPU.
                          const auto until = cpuTimeOfThisThread() + kWork;
                          while (cpuTimeOfThisThread() < until) {
                          }
                          return std::chrono::steady_clock::now() - start;
                      }).get();
    stop = true;
    // Each thread spins until stop is set, so the store has to come before the joins; destroying a
    // joinable std::thread would end the program.
    for (std::thread& thread : busy) thread.join();
    // Sharing the CPU with three others it would take four times its work.
    EXPECT_LT(held, 2 * kWork);
}

}  // namespace
}  // namespace lr8::app
