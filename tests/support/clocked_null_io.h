#pragma once

#include "mix/null_io.h"
#include "session/timer_queue.h"

namespace lr8::test {

// A silent engine whose clock is a TimerQueue's time (ms / 1000), so the
// sequencer can be driven offline with TimerQueue::advance and nothing else
// recorded. Header-only.
class ClockedNullIo : public app::NullIo {
public:
    explicit ClockedNullIo(const app::TimerQueue& clock) : clock(clock) {}
    double currentTime() override { return clock.now / 1000; }

private:
    const app::TimerQueue& clock;
};

}  // namespace lr8::test
