#include "session/transport/tick_history.h"

#include <algorithm>

namespace lr8::app {

namespace {

// Tick times are sums of tick intervals; a moment computed to fall on a tick
// must find that tick, whatever the last bit of either sum.
constexpr double kSameMoment = 1e-9;

// The latest share of a tick a moment can stand at: the tick's last moment.
constexpr double kLastOfTick = 1 - 1e-9;

}  // namespace

void TickHistory::restart(const TickMark& start) {
    size_ = 0;
    next_ = 0;
    add(start);
}

void TickHistory::add(const TickMark& mark) {
    marks_[next_] = mark;
    next_ = (next_ + 1) % kCapacity;
    if (size_ < kCapacity) ++size_;
}

const TickMark& TickHistory::fromNewest(std::size_t back) const {
    return marks_[(next_ + kCapacity - 1 - back) % kCapacity];
}

TickPosition TickHistory::position(double time, double interval) const {
    std::size_t back = 0;
    while (back + 1 < size_ && fromNewest(back).time > time + kSameMoment) ++back;
    const TickMark& mark = fromNewest(back);
    const double next = back > 0 ? fromNewest(back - 1).time : mark.time + interval;
    const double share = (time - mark.time) / (next - mark.time);
    // At or before the mark (and before the run's first tick, whose share is
    // no number): at the mark.
    return {mark, share > 0 ? std::min(share, kLastOfTick) : 0.0};
}

}  // namespace lr8::app
