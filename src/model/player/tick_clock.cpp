#include "model/player/tick_clock.h"

#include <cmath>

namespace lr8::model {

double tickInterval(double bpm) { return 60 / bpm / 24; }

TickTimes collectTickTimes(double next, double now, double lookahead, double interval) {
    TickTimes result;
    result.next = next;
    const double until = now + lookahead;
    // Without these the loop below would never end: the interval must move
    // the time on (not so for a NaN, zero or negative interval, a start that
    // is not finite, or one so large that adding the interval changes
    // nothing), and the end must be finite.
    if (!(next + interval > next) || !std::isfinite(until)) return result;
    while (result.next < until) {
        result.times.push_back(result.next);
        result.next += interval;
    }
    return result;
}

}  // namespace lr8::model
