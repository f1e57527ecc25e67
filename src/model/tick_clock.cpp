/*
 * Lists the clock ticks due before the end of a lookahead window, and where the next call goes on.
 */
#include "model/tick_clock.h"

#include <cmath>

namespace lr8::model {

// 24 ticks a beat: 120 bpm gives 60 / 120 / 24, about 0.0208 s.
double tickInterval(double bpm) { return 60 / bpm / 24; }

TickTimes collectTickTimes(double next, double now, double lookahead, double interval) {
    TickTimes result;
    result.next = next;
    // Without these the loop below would never end.
    if (!(interval > 0) || !std::isfinite(next)) return result;
    const double until = now + lookahead;
    // A tick exactly at `until` is left for the next call.
    while (result.next < until) {
        result.times.push_back(result.next);
        result.next += interval;
    }
    return result;
}

}  // namespace lr8::model
