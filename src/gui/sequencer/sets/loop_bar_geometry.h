#pragma once

#include "gui/sequencer/sets/sets_grid_geometry.h"

namespace lr8::gui {

// The LOOP bar's ends as the bar holds them: positions 1..16, lo <= hi.
struct LoopEnds {
    int lo = 1;
    int hi = 16;
    bool operator==(const LoopEnds&) const = default;
};

enum class LoopHandle : int { None = 0, Lo = 1, Hi = 2 };

// The loop bar's pixel arithmetic, on the sets grid's column centres so its
// handles sit under the grid's columns.
struct LoopBarGeometry {
    static constexpr double kTrackY = 13.4;
    static constexpr double kTrackHeight = 3.6;
    static constexpr double kHandleY = 15.2;

    int width = 0;

    StepColumns columns() const { return setsGridColumns(width); }
    double spacing() const { return columns().pitch(); }
    double xOf(int position) const { return columns().centreX(position - 1); }
    // The nearest position to x, held to 1..16.
    int positionAt(double x) const;
    // The end a press at x takes: the nearer one; on a tie lo when the press
    // is left of lo, else hi.
    LoopHandle endAt(LoopEnds ends, double x) const;
};

// The range after the held end moved to position c: lo never passes hi.
LoopEnds movedEnd(LoopEnds ends, LoopHandle handle, int c);

}  // namespace lr8::gui
