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

}  // namespace lr8::test
