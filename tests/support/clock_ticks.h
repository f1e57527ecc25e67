#pragma once

#include "session/lyrane.h"
#include "session/runtime/timer_queue.h"

namespace lr8::test {

// Moves the queue on a millisecond at a time until the running sequencer has
// played `ticks` more clock ticks, so a test can act at an exact tick.
inline void runTicks(app::Lyrane& app, app::TimerQueue& queue, double ticks) {
    const double target = app.tickCount + ticks;
    while (app.tickCount < target && app.transportRunning()) queue.advance(1);
}

// Moves the queue on to the moment the n-th tick (from 1) of a run begun at
// engine time `start` is heard: every tick sounds the event lead, and then
// the output's latency, after the clock plays it. Before the first tick
// (n below 1) it stays.
inline void runToHeardTick(app::TimerQueue& queue, double start, double tickSeconds, double n, double latency = 0) {
    if (n < 1) return;
    const double ms = (start + (n - 1) * tickSeconds + app::Lyrane::kEventLeadSeconds + latency) * 1000;
    if (ms > queue.now) queue.advance(ms - queue.now);
}

}  // namespace lr8::test
