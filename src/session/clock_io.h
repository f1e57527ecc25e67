#pragma once

#include "mix/null_io.h"
#include "session/runtime/timer_queue.h"

namespace lr8::app {

// A silent engine whose clock is a timer queue's time, so an application
// object on the same queue plays its sequencer offline, deterministically and
// faster than real time as the queue is advanced by hand. The queue is not
// owned and must outlive the engine.
class ClockIo : public NullIo {
public:
    explicit ClockIo(const TimerQueue* queue) : queue(queue) {}
    double currentTime() override { return queue->now / 1000.0; }

private:
    const TimerQueue* queue;
};

}  // namespace lr8::app
