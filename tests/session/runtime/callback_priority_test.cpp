/*
 * Checks how CallbackPriority changes the scheduling of the thread that calls onCallback, and what
 * got and refusal report afterwards. One test compares real scheduling before and after the call;
 * the other passes in a scheduling call that fails and counts how often it is asked. Callbacks run
 * on threads started for them and waited for with get(), so the test thread keeps its own
 * scheduling.
 */
#include "session/runtime/callback_priority.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <cerrno>
#include <future>

#include "session/runtime/thread_priorities.h"
#include "support/thread_scheduling.h"

namespace lr8::app {
namespace {

std::atomic<int> refusedCalls{0};
int refuse(pthread_t, int, const sched_param*) {
    refusedCalls.fetch_add(1);
    // The pthread calls return their error number instead of setting errno, so this stands in for
    // a real refusal.
    return EPERM;
}

TEST(CallbackPriority, TheFirstCallbackRaisesItsThreadToWhatWasGrantedAndLeavesAHigherOneAlone) {
    if (!test::everyRealtimePriorityGrantedHere()) GTEST_SKIP() << "the system refuses real-time scheduling";
    constexpr int kPlace = thread_priority::kAudioCallback;
    constexpr int kAbove = kPlace + 5;
    struct Case {
        const char* name;
        int granted;
        test::Scheduling startedAs;
        test::Scheduling expected;
    };
    // The higher priority wins, and only an ordinary thread changes policy: SCHED_FIFO at 1 stays
    // SCHED_FIFO, while 70 against a grant of 60 stays 70.
    const Case cases[] = {
        {"an ordinary thread, as JUCE's ALSA type starts it", kPlace, {SCHED_OTHER, 0}, {SCHED_RR, kPlace}},
        {"real-time below the helpers keeps its policy", kPlace, {SCHED_FIFO, 1}, {SCHED_FIFO, kPlace}},
        {"real-time at the helpers' priority", kPlace, {SCHED_RR, thread_priority::kChainHelper}, {SCHED_RR, kPlace}},
        {"already higher", kPlace, {SCHED_FIFO, kAbove}, {SCHED_FIFO, kAbove}},
        {"granted less than its place", 60, {SCHED_OTHER, 0}, {SCHED_RR, 60}},
        {"already above what was granted", 60, {SCHED_RR, 70}, {SCHED_RR, 70}},
        {"granted nothing", 0, {SCHED_OTHER, 0}, {SCHED_OTHER, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CallbackPriority priority;
        priority.rearm(c.granted);
        std::async(std::launch::async, [&] {
            sched_param param{};
            param.sched_priority = c.startedAs.priority;
            // A failed ASSERT leaves only the lambda, so the checks after get() still run.
            ASSERT_EQ(pthread_setschedparam(pthread_self(), c.startedAs.policy, &param), 0);
            priority.onCallback();
            EXPECT_EQ(test::schedulingOf(), c.expected);
        }).get();
        // The priority reported is the one the thread runs at, not the grant: 70 where 60 was
        // granted.
        EXPECT_EQ(priority.got(), c.expected.priority);
        EXPECT_EQ(priority.refusal(), 0);
    }
}

TEST(CallbackPriority, ARefusalIsKeptWithWhatTheThreadRunsAtAndCallbacksGoOnAsTheyRun) {
    refusedCalls = 0;
    CallbackPriority priority(refuse);
    EXPECT_EQ(priority.got(), -1) << "before the first callback";
    std::async(std::launch::async, [&] {
        const test::Scheduling before = test::schedulingOf();
        for (int i = 0; i < 3; ++i) priority.onCallback();
        EXPECT_EQ(refusedCalls.load(), 1) << "only the first callback after a start asks";
        EXPECT_EQ(test::schedulingOf(), before);
    }).get();
    EXPECT_EQ(priority.refusal(), EPERM);
    EXPECT_EQ(priority.got(), 0) << "an ordinary thread";

    // The device starts again and is refused again.
    priority.rearm();
    std::async(std::launch::async, [&] { priority.onCallback(); }).get();
    // Counted on from the first start: 1 plus one new request.
    EXPECT_EQ(refusedCalls.load(), 2);
    EXPECT_EQ(priority.refusal(), EPERM);
}

}  // namespace
}  // namespace lr8::app
