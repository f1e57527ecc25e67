#include "session/runtime/hand_over_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "support/held_disk.h"

namespace lr8::app {
namespace {

using namespace std::chrono_literals;

// A round that runs a job waits at the held disk's gate; a job of a
// negative value is refused.
using HeldDisk = test::HeldDisk<int>;
HandOverThread::Job job(HeldDisk& disk, int value) { return disk.write(value, value < 0); }

// While a write waits on the disk, work handed over replaces the work waiting
// behind it: once the disk answers, the one held and the newest are written,
// none between, and never two at once (the held disk takes one at a time).
// Handing over, asking how far it got and bounded waits all return while the
// disk holds.
TEST(HandOverThread, WhileTheDiskHoldsTheNewestReplacesTheWaitingAndWaitsAreBounded) {
    HeldDisk disk;
    std::vector<HandOverThread::RoundEnd> reported;
    std::mutex reportedMutex;
    HandOverThread thread([&](const HandOverThread::RoundEnd& end) {
        const std::lock_guard<std::mutex> guard(reportedMutex);
        reported.push_back(end);
    });
    EXPECT_TRUE(thread.progress().written) << "nothing handed: nothing waits";

    EXPECT_EQ(thread.handOver(job(disk, 1)), 1u);
    ASSERT_TRUE(disk.cameToTheGate(1));
    EXPECT_EQ(thread.handOver(job(disk, 2)), 2u);
    EXPECT_EQ(thread.handOver(job(disk, 3)), 3u);
    EXPECT_FALSE(thread.progress().written);
    // The page asks how long the write has run, and hears it while the disk holds.
    const std::optional<HandOverThread::Clock::duration> running = thread.roundUnderWayFor();
    ASSERT_TRUE(running.has_value()) << "no write under way while the disk holds one";
    std::this_thread::sleep_for(20ms);
    EXPECT_GT(thread.roundUnderWayFor().value_or(0s), *running) << "the write's time stands still";

    const auto asked = HandOverThread::Clock::now();
    EXPECT_EQ(thread.waitForHanded(100ms), "the write did not finish within 0.1 s");
    EXPECT_EQ(thread.keepNow(1min, HandOverThread::Clock::now() + 100ms), "the write did not finish within 60 s")
        << "the quit's end comes first";
    EXPECT_LT(HandOverThread::Clock::now() - asked, 5s) << "a loaded machine's delay at most";

    disk.openTheGate();
    EXPECT_EQ(thread.waitForHanded(1min), std::nullopt);
    EXPECT_EQ(disk.writtenSoFar(), (std::vector<int>{1, 3}));
    EXPECT_TRUE(thread.progress().written);
    EXPECT_EQ(thread.roundUnderWayFor(), std::nullopt) << "a write said under way between rounds";
    EXPECT_TRUE(thread.stop(1min));
    const std::lock_guard<std::mutex> guard(reportedMutex);
    ASSERT_GE(reported.size(), 2u);
    EXPECT_EQ(reported[0].job, 1u);
    EXPECT_EQ(reported[1].job, 3u);
}

// What a write found is what the wait for it says, and what progress says
// once written; a later write that works clears it.
TEST(HandOverThread, TheLastJobsTroubleIsToldUntilALaterJobWrites) {
    HeldDisk disk;
    disk.openTheGate();
    HandOverThread thread;
    thread.handOver(job(disk, -1));
    EXPECT_EQ(thread.waitForHanded(1min), "No space left on device");
    EXPECT_EQ(thread.progress().trouble, "No space left on device");
    EXPECT_EQ(thread.keepNow(1min), std::nullopt) << "a round with no job wrote nothing and found nothing";
    EXPECT_EQ(thread.waitForHanded(1min), "No space left on device") << "still the last job's";
    thread.handOver(job(disk, 4));
    EXPECT_EQ(thread.waitForHanded(1min), std::nullopt);
    EXPECT_EQ(thread.progress().trouble, std::nullopt);
    EXPECT_TRUE(thread.stop(1min));
}

// A stop writes what was handed before it; on a disk that never answers it
// returns at its bound, the thread left behind. Set free later, the thread
// ends, and tells no one: its owner has gone.
TEST(HandOverThread, AStopWritesWhatWasHandedOrLeavesTheThreadBehindAtItsBound) {
    HeldDisk disk;
    std::atomic<int> reports{0};
    auto thread = std::make_unique<HandOverThread>([&reports](const HandOverThread::RoundEnd&) { ++reports; });
    // The bound runs from the start of the round under way, which began after this.
    const auto handed = HandOverThread::Clock::now();
    thread->handOver(job(disk, 1));
    ASSERT_TRUE(disk.cameToTheGate(1));
    thread->handOver(job(disk, 2));
    EXPECT_FALSE(thread->stop(200ms));
    EXPECT_GE(HandOverThread::Clock::now() - handed, 200ms);
    EXPECT_FALSE(thread->stop(1min)) << "asked again: still not ended, and not waited for";
    thread.reset();
    const int reportsWhenLeft = reports.load();
    disk.openTheGate();
    for (int i = 0; i < 1000 && disk.writtenSoFar().size() < 2; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(disk.writtenSoFar(), (std::vector<int>{1, 2})) << "the last round writes what was handed";
    EXPECT_EQ(reports.load(), reportsWhenLeft);

    HeldDisk free;
    free.openTheGate();
    HandOverThread working;
    working.handOver(job(free, 5));
    EXPECT_TRUE(working.stop(1min));
    EXPECT_EQ(free.writtenSoFar(), std::vector<int>{5});
}

// Hand-overs from one thread while the writer writes, and another thread
// that waits for what was handed and for rounds, each within a bound, and
// asks how far it got (run under ThreadSanitizer by make test-tsan).
TEST(HandOverThread, HandOversBesideAWriterAndBoundedWaitersStress) {
    std::atomic<int> newestWritten{0};
    std::atomic<int> rounds{0};
    HandOverThread thread(
        [&rounds](HandOverThread::Job job) -> std::optional<std::string> {
            ++rounds;
            return job ? job() : std::nullopt;
        },
        [](const HandOverThread::RoundEnd&) {}, 5ms);
    std::atomic<bool> handing{true};
    std::thread waiter([&] {
        while (handing) {
            thread.waitForHanded(2ms);
            thread.keepNow(2ms);
            const HandOverThread::Progress progress = thread.progress();
            EXPECT_TRUE(!progress.written || !progress.trouble.has_value());
            EXPECT_GE(thread.roundUnderWayFor().value_or(0s), 0s);  // the page's look at a write under way
        }
    });
    constexpr int kHandOvers = 2000;
    for (int value = 1; value <= kHandOvers; ++value) {
        thread.handOver([&newestWritten, value]() -> std::optional<std::string> {
            std::this_thread::sleep_for(std::chrono::microseconds(value % 7 * 50));
            int seen = newestWritten.load();
            EXPECT_LT(seen, value) << "an older job after a newer";
            newestWritten = value;
            return std::nullopt;
        });
        if (value % 100 == 0) std::this_thread::yield();
    }
    handing = false;
    waiter.join();
    EXPECT_TRUE(thread.stop(1min));
    EXPECT_EQ(newestWritten.load(), kHandOvers) << "the last handed is written";
    EXPECT_GT(rounds.load(), 0);
}

}  // namespace
}  // namespace lr8::app
