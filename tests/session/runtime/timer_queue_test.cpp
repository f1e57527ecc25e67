/*
 * Drives a TimerQueue through simulated milliseconds, without threads or sleeping. The tests book
 * callbacks with relative delays, then call runUntil or advance, which moves the queue's time
 * through the due times up to a limit. Callbacks note a letter, a count or the time they see, so
 * the comparisons check order as well as timing. The later cases set the queue's clock and
 * new-work hooks to test what happens between passes.
 */
#include "session/runtime/timer_queue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace lr8::app {
namespace {

// A negative or NaN delay counts as 0. A repeating timer with such a delay still moves on by 1 ms
// per run, since with a step of 0 a pass would never end.
TEST(TimerQueue, DelaysThatAreNotPositiveAreDueAtOnce) {
    struct Case {
        double delay;
        bool repeat;
        double firstDue;
        double secondDue;  // -1: a one-shot fires once
    };
    const Case cases[] = {
        {10, false, 10, -1}, {0, false, 0, -1},
        {-5, false, 0, -1},  {std::numeric_limits<double>::quiet_NaN(), false, 0, -1},
        {0, true, 0, 1},  // re-armed 1 ms later
        {-3, true, 0, 1},    {std::numeric_limits<double>::quiet_NaN(), true, 0, 1},
        {25, true, 25, 50},
    };
    for (const Case& c : cases) {
        TimerQueue queue;
        std::vector<double> seen;
        queue.add([&] { seen.push_back(queue.now); }, c.delay, c.repeat);
        // One-shots run on to 100 so that a second firing would show. Repeating timers stop
        // exactly at their second due time, which the limit includes.
        queue.runUntil(c.secondDue < 0 ? 100 : c.secondDue);
        std::vector<double> expected{c.firstDue};
        if (c.secondDue >= 0) expected.push_back(c.secondDue);
        EXPECT_EQ(seen, expected) << "delay " << c.delay << " repeat " << c.repeat;
    }
}

TEST(TimerQueue, LateRepeatingTimerRunsOncePerMissedPeriodAtItsOwnTime) {
    TimerQueue queue;
    std::vector<double> seen;
    queue.setInterval([&] { seen.push_back(queue.now); }, 25);
    queue.runUntil(125);  // 100 ms after its first due time
    // Each due time counts from the one before, not from the end of the pass, so a single call
    // makes up all five runs.
    EXPECT_EQ(seen, (std::vector<double>{25, 50, 75, 100, 125}));
    EXPECT_EQ(queue.now, 125);
}

TEST(TimerQueue, EqualDueTimesRunByLowestIdAndCallbacksSeeTheirOwnTime) {
    TimerQueue queue;
    std::string order;
    queue.setTimeout([&] { order += "c"; }, 20);
    queue.setTimeout([&] { order += "a"; }, 10);
    queue.setTimeout([&] { order += "b"; }, 10);
    queue.setInterval([&] { order += "r"; }, 10);  // re-armed at 20, runs after c (lower id)
    // Ids follow the order of adding: c 1, a 2, b 3, r 4. At 10 that gives a, b, r; at 20 the
    // re-armed r keeps its id 4 and follows c.
    queue.runUntil(20);
    EXPECT_EQ(order, "abrcr");
}

TEST(TimerQueue, CallbackAddingAZeroDelayOneShotRunsItInTheSamePass) {
    TimerQueue queue;
    std::vector<std::string> seen;
    queue.setTimeout(
        [&] {
            seen.push_back("outer@" + std::to_string(int(queue.now)));
            queue.setTimeout([&] { seen.push_back("inner@" + std::to_string(int(queue.now))); }, 0);
            queue.setTimeout([&] { seen.push_back("late"); }, 50);  // due at 55, after the pass
        },
        5);
    queue.runUntil(10);
    EXPECT_EQ(seen, (std::vector<std::string>{"outer@5", "inner@5"}));
}

TEST(TimerQueue, ClearingFromInsideACallbackStopsTheTimer) {
    TimerQueue queue;
    int runs = 0;
    // Declared ahead of the callback, which captures it by reference, because the id is known only
    // once setInterval returns.
    int id = 0;
    id = queue.setInterval(
        [&] {
            if (++runs == 2) queue.clear(id);
        },
        10);
    queue.runUntil(100);
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(queue.has(id));
    queue.clear(id);  // twice, and ids no timer has, do nothing
    queue.clear(0);
    queue.clear(999);

    // A callback may also clear another timer due in the same pass.
    int victimRuns = 0;
    int victim = 0;
    // Both timers are due at 105. This one has the lower id and runs first; added the other way
    // round, the victim would run before being cleared.
    queue.setTimeout([&] { queue.clear(victim); }, 5);
    victim = queue.setTimeout([&] { ++victimRuns; }, 5);
    queue.runUntil(200);
    EXPECT_EQ(victimRuns, 0);
}

TEST(TimerQueue, RunUntilBackwardsRunsPostedFunctionsOnlyAndNeverRewinds) {
    TimerQueue queue;
    queue.runUntil(100);
    int timerRuns = 0;
    int postedRuns = 0;
    queue.setTimeout([&] { ++timerRuns; }, 10);  // due at 110
    queue.post([&] { ++postedRuns; });
    queue.runUntil(50);
    EXPECT_EQ(postedRuns, 1);
    EXPECT_EQ(timerRuns, 0);
    EXPECT_EQ(queue.now, 100);
    queue.runUntil(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(queue.now, 100);
}

TEST(TimerQueue, PostedFunctionsRunFirstAndThosePostedMeanwhileWait) {
    TimerQueue queue;
    std::string order;
    queue.setTimeout([&] { order += "t"; }, 0);
    // Posted after the timer was added, yet run before it. A function that keeps posting itself
    // cannot hold up a pass, because q waits for the next one.
    queue.post([&] {
        order += "p";
        queue.post([&] { order += "q"; });
    });
    queue.runUntil(1);
    EXPECT_EQ(order, "pt");
    queue.runUntil(2);
    EXPECT_EQ(order, "ptq");
}

TEST(TimerQueue, AdvanceMovesTheClockEvenWithoutTimersAndIdsAreNeverReused) {
    TimerQueue queue;
    queue.advance(100);
    EXPECT_EQ(queue.now, 100);
    const int first = queue.setTimeout([] {}, 1);
    // Moves the time from 100 to 101 and so runs the first timer; its id is not given out again
    // even though the timer is gone.
    queue.advance(1);
    const int second = queue.setTimeout([] {}, 1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

TEST(TimerQueue, BetweenPassesWorkCountsFromTheDriversClockButNeverPassesAnUnrunTimer) {
    TimerQueue queue;
    double clock = 0;
    queue.clock = [&clock] { return clock; };
    std::vector<double> seen;
    queue.setTimeout([&] { seen.push_back(queue.now); }, 30);
    queue.runUntil(10);

    // The driver slept since the pass at 10: a timer booked at 20 counts from 20.
    clock = 20;
    // Adding brings the queue's time from 10 up to the clock's 20, so this is due at 25 and not at
    // 15.
    queue.setTimeout([&] { seen.push_back(queue.now); }, 5);
    EXPECT_EQ(queue.now, 20);
    // At 40 the timer due at 25 has not run yet: the queue stops there, so it
    // still runs at its own time and in order.
    clock = 40;
    EXPECT_EQ(queue.present(), 25);
    queue.runUntil(40);
    EXPECT_EQ(seen, (std::vector<double>{25, 30}));

    // Inside a pass the running timer's time holds, whatever the clock says.
    clock = 100;
    queue.setTimeout([&] { queue.setTimeout([&] { seen.push_back(queue.now); }, 10); },
                     50);  // due at 150
    // Counted from the clock, the nested timer would be due at 180 and miss this pass; counted
    // from its parent's 150, it runs at 160.
    clock = 170;
    queue.runUntil(170);
    EXPECT_EQ(seen.back(), 160);
}

TEST(TimerQueue, AddAndPostAnnounceNewWorkAndNextDueIsTheEarliest) {
    TimerQueue queue;
    int announced = 0;
    queue.onNewWork = [&announced] { ++announced; };
    EXPECT_TRUE(std::isinf(queue.nextDue()));
    queue.setTimeout([] {}, 30);
    queue.setInterval([] {}, 12);
    EXPECT_EQ(queue.nextDue(), 12);
    EXPECT_FALSE(queue.hasPosted());
    queue.post([] {});
    EXPECT_TRUE(queue.hasPosted());
    EXPECT_EQ(announced, 3);
    // The interval runs at 12 and is re-armed for 24, still ahead of the one-shot at 30.
    queue.runUntil(12);
    EXPECT_FALSE(queue.hasPosted());
    EXPECT_EQ(queue.nextDue(), 24);
}

}  // namespace
}  // namespace lr8::app
