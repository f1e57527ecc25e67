/*
 * Maps between pixels and loop positions, adding 1 to the grid's 0-based columns, and decides
 * which end a press takes and how far it may move.
 */
#include "gui/sequencer/sets/loop_bar_geometry.h"

#include <algorithm>
#include <cmath>

namespace lr8::gui {

int LoopBarGeometry::positionAt(double x) const { return columns().columnAt(x) + 1; }

LoopHandle LoopBarGeometry::endAt(LoopEnds ends, double x) const {
    const double toLo = std::abs(x - xOf(ends.lo)), toHi = std::abs(x - xOf(ends.hi));
    if (toLo != toHi) return toLo < toHi ? LoopHandle::Lo : LoopHandle::Hi;
    // With both ends on one position, a press to its right takes hi, so the range can open either
    // way.
    return x < xOf(ends.lo) ? LoopHandle::Lo : LoopHandle::Hi;
}

LoopEnds movedEnd(LoopEnds ends, LoopHandle handle, int c) {
    // The moving end stops at the other one: lo of 5-9 moved to 12 gives 9-9.
    if (handle == LoopHandle::Lo) ends.lo = std::min(ends.hi, c);
    if (handle == LoopHandle::Hi) ends.hi = std::max(ends.lo, c);
    return ends;
}

}  // namespace lr8::gui
