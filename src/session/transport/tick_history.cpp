#include "session/transport/tick_history.h"

namespace lr8::app {

namespace {

// Tick times are sums of tick intervals; a moment computed to fall on a tick
// must find that tick, whatever the last bit of either sum.
constexpr double kSameMoment = 1e-9;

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

const TickMark& TickHistory::at(double time) const {
    for (std::size_t back = 0; back + 1 < size_; ++back) {
        const TickMark& mark = fromNewest(back);
        if (mark.time <= time + kSameMoment) return mark;
    }
    return fromNewest(size_ - 1);
}

}  // namespace lr8::app
