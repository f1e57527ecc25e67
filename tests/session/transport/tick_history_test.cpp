#include <gtest/gtest.h>

#include <limits>

#include "session/transport/tick_history.h"

namespace lr8::app {
namespace {

// A run's start mark and its ticks at 10.0, 10.02, 10.04 (20 ms apart).
TickHistory ticksAtTenSeconds() {
    TickHistory history;
    history.restart(TickMark{});
    for (double ticks : {1.0, 2.0, 3.0}) {
        TickMark mark;
        mark.time = 10.0 + (ticks - 1) * 0.02;
        mark.ticks = ticks;
        history.add(mark);
    }
    return history;
}

// Where a moment stands among the clock's ticks: the tick sounding and the
// share of it gone, measured to the next tick the clock ran, or past the
// newest by the interval given, and never past the tick's last moment.
TEST(TickHistoryPosition, AMomentStandsInTheTickSoundingAndItsShareOfIt) {
    struct Case {
        double time;
        double ticks;  // of the mark found
        double into;
    };
    const Case cases[] = {
        {9.9, 0, 0},                          // before the run's first tick: the start, at its beginning
        {10.0, 1, 0},                         // on a tick
        {10.005, 1, 0.25},                    // between two ticks the clock ran
        {10.039, 2, 0.95}, {10.045, 3, 0.5},  // past the newest tick: the interval given, 10 ms
        {10.2, 3, 1},                         // past a tick not run yet: the tick's last moment
    };
    const TickHistory history = ticksAtTenSeconds();
    for (const Case& c : cases) {
        const TickPosition at = history.position(c.time, 0.01);
        EXPECT_EQ(at.mark.ticks, c.ticks) << c.time;
        EXPECT_NEAR(at.intoTick, c.into, 1e-6) << c.time;
        EXPECT_LT(at.intoTick, 1) << c.time;
    }
}

}  // namespace
}  // namespace lr8::app
