#pragma once

#include <array>
#include <cstddef>
#include <limits>

#include "model/player/step_player.h"

namespace lr8::app {

// Where one clock tick left the players: what was sounding from the moment
// that tick is heard until the next one is.
struct TickMark {
    static constexpr int kSlots = 4;
    // The tick's time on the clock (engine seconds, before the event lead);
    // minus infinity for the position a run starts from, before any tick.
    double time = -std::numeric_limits<double>::infinity();
    model::PlayState state;                  // the master player after the tick
    std::array<double, kSlots> slotSteps{};  // each slot player's own step after the tick
    double ticks = 0;                        // tickCount after the tick
};

// Where a slot plays: a pattern number and a step (1..16) of it.
struct SlotPosition {
    double pattern = std::numeric_limits<double>::quiet_NaN();
    double step = std::numeric_limits<double>::quiet_NaN();
};

// A moment on the clock: the tick then sounding, and how far the moment has
// gone into it, from 0 at the tick up to just below 1 at the next one.
struct TickPosition {
    TickMark mark;
    double intoTick = 0;
};

// The clock's latest ticks. Everything a tick plays is heard well after the
// clock played it (the event lead, then the output's latency), so a key
// played against what is heard belongs to a position the clock has already
// left; this finds it. Fixed size: the clock adds a mark per tick without
// allocating.
class TickHistory {
public:
    // At the fastest tempo (220 BPM, 11.4 ms a tick) the marks reach back
    // 0.72 s: past the event lead and the longest output latency believed.
    static constexpr std::size_t kCapacity = 64;

    // A new run, standing at its start position.
    void restart(const TickMark& start);
    void add(const TickMark& mark);
    bool empty() const { return size_ == 0; }
    // Where `time` stands: the latest mark at or before it (the oldest kept
    // when every mark is later: a moment older than the run, or than the
    // marks kept) and the share of the way from that mark to the next one.
    // Past the newest mark the tick is taken to last `interval` seconds, and
    // a moment past the next tick (one the clock was held up from running)
    // stands at the last moment of its tick. Needs a mark.
    TickPosition position(double time, double interval) const;

private:
    const TickMark& fromNewest(std::size_t back) const;

    std::array<TickMark, kCapacity> marks_{};
    std::size_t next_ = 0;  // where the next mark goes
    std::size_t size_ = 0;
};

}  // namespace lr8::app
