#pragma once

#include <vector>

// Clock ticks of the sequencer, 24 per beat.
namespace lr8::model {

// Seconds per tick.
double tickInterval(double bpm);

struct TickTimes {
    std::vector<double> times;  // next, next + interval, ... below now + lookahead
    double next = 0;            // the first time after them
};

// The tick times to book now. An interval that is not a positive number, a
// start time that is not finite or too large for the interval to move it on,
// or an end time (now + lookahead) that is not finite books nothing and keeps
// `next`.
TickTimes collectTickTimes(double next, double now, double lookahead, double interval);

}  // namespace lr8::model
