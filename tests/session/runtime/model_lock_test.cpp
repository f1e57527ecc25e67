#include "session/runtime/model_lock.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <ctime>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "support/thread_scheduling.h"

namespace lr8::app {
namespace {

int policyOfThisThread() { return test::schedulingOf().policy; }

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

std::chrono::nanoseconds cpuTimeOfThisThread() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

TEST(ModelLock, AHolderRunsAtTheLocksPriorityUntilItsLastRelease) {
    if (!realtimeAllowed()) GTEST_SKIP() << "the system refuses real-time scheduling";
    std::async(std::launch::async, [] {
        ModelLock lock;
        const int ordinary = policyOfThisThread();
        lock.lock();
        EXPECT_EQ(policyOfThisThread(), SCHED_FIFO);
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
                          const auto until = cpuTimeOfThisThread() + kWork;
                          while (cpuTimeOfThisThread() < until) {
                          }
                          return std::chrono::steady_clock::now() - start;
                      }).get();
    stop = true;
    for (std::thread& thread : busy) thread.join();
    // Sharing the CPU with three others it would take four times its work.
    EXPECT_LT(held, 2 * kWork);
}

std::atomic<int> schedulingCalls{0};
int countedGrant(pthread_t thread, int policy, const sched_param* param) {
    schedulingCalls.fetch_add(1);
    return test::grantUpToTheAllowance(thread, policy, param);
}

// What the system grants the lock's place: its own priority, a lower one, or
// none; a refusal is asked once, then holds stop asking.
TEST(ModelLock, AHolderRunsAtWhatWasGrantedAndAskedOnceWhenRefused) {
    if (!test::everyRealtimePriorityGrantedHere()) GTEST_SKIP() << "the system refuses real-time scheduling";
    struct Case {
        const char* name;
        int granted;
        int allowance;
        test::Scheduling held;
        int calls;  // raises and lowerings over two holds
    };
    const Case cases[] = {
        {"its own place", ModelLock::kPriority, 99, {SCHED_FIFO, ModelLock::kPriority}, 4},
        {"a lower place", 3, 99, {SCHED_FIFO, 3}, 4},
        {"no room", 0, 99, {SCHED_OTHER, 0}, 0},
        {"refused by the system", ModelLock::kPriority, 2, {SCHED_OTHER, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::realtimeAllowance.store(c.allowance);
        schedulingCalls = 0;
        ModelLock lock;
        lock.setHolderPriority(c.granted, countedGrant);
        std::async(std::launch::async, [&] {
            for (int hold = 0; hold < 2; ++hold) {
                const std::lock_guard<ModelLock> held(lock);
                EXPECT_EQ(test::schedulingOf(), c.held);
            }
            EXPECT_EQ(test::schedulingOf(), test::kOrdinary) << "lowered after the hold";
        }).get();
        EXPECT_EQ(schedulingCalls.load(), c.calls);
    }
}

// Holders on several threads while the grant changes (the runtime host's
// start beside MIDI input and the message thread).
TEST(ModelLock, HoldersOnSeveralThreadsBesideAChangingGrant) {
    test::realtimeAllowance.store(99);
    ModelLock lock;
    std::atomic<bool> stop{false};
    constexpr int kHolders = 3;
    // Each holder's holds, so that the grant keeps changing until every one
    // has held beside it: a busy machine may start a thread late.
    std::array<std::atomic<int>, kHolders> holds{};
    std::vector<std::thread> holders;
    for (int t = 0; t < kHolders; ++t) {
        holders.emplace_back([&, t] {
            while (!stop.load()) {
                const std::lock_guard<ModelLock> held(lock);
                holds[std::size_t(t)].fetch_add(1);
            }
            EXPECT_EQ(test::schedulingOf(), test::kOrdinary);
        });
    }
    const auto everyOneHeld = [&] {
        return std::all_of(holds.begin(), holds.end(), [](const std::atomic<int>& n) { return n.load() > 0; });
    };
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int change = 0; (change < 2000 || !everyOneHeld()) && std::chrono::steady_clock::now() < giveUp; ++change) {
        lock.setHolderPriority(change % 3 == 0 ? 0 : 1 + change % 10, test::grantUpToTheAllowance);
        std::this_thread::yield();
    }
    stop = true;
    for (std::thread& holder : holders) holder.join();
    EXPECT_TRUE(everyOneHeld()) << "a holder never held the lock beside the changing grant";
}

}  // namespace
}  // namespace lr8::app
