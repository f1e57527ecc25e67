#pragma once

#include "gui/sequencer/editors/roll_geometry.h"

namespace lr8::gui {

// The velocity lane's pixel arithmetic. The lane is as wide as the roll and
// maps steps through the roll's columns, so its bars sit under the notes.
struct VelGeometry {
    static constexpr int kLabelRight = 33;  // x 0..33 is the "VEL" label
    static constexpr double kBoxHeight = 16;
    static constexpr double kBoxTop = 3;

    RollGeometry roll;  // width and columns
    int height = 0;
    bool open = false;

    double colW() const { return roll.colW(); }
    int width() const { return roll.width; }
    bool onLabel(int x) const { return x <= kLabelRight; }
    bool hoversLabel(int x) const { return x < RollGeometry::kGridX; }
    // The step under x, 0..15 (left of the grid edits step 0, right of it 15).
    int stepAt(int x) const;
    // The velocity a drag at y sets: 1 at the top edge, 0 at the bottom.
    double valueAt(int y) const;
    // A note's bar: one step wide at most, its height the velocity.
    RollRect bar(const model::Note& note) const;
    // The value box of a step for a text of the given width: right of the
    // step, or left of it where it would pass the right edge.
    RollRect readoutBox(int step, double textWidth) const;
};

}  // namespace lr8::gui
