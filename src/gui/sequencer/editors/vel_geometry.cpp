/*
 * Converts between the velocity lane's pixels and its steps, velocities, bars and read-out box.
 */
#include "gui/sequencer/editors/vel_geometry.h"

#include <algorithm>

namespace lr8::gui {

int VelGeometry::stepAt(int x) const { return roll.columns().columnAt(x); }

// Row 1 gives 1 and row height - 1 gives 0: at height 42, y 21 gives 1 - 20/40 = 0.5.
double VelGeometry::valueAt(int y) const { return std::clamp(1.0 - (y - 1.0) / (height - 2.0), 0.0, 1.0); }

RollRect VelGeometry::bar(const model::Note& note) const {
    const double maxH = height - (open ? 3 : 2) - 1;
    const double h = note.v * maxH;
    const double w = std::max(std::min(note.l, 1.0) * colW() - 2, 2.0);
    return {roll.xOfStep(note.s) + 1, height - 1 - h, w, h};
}

RollRect VelGeometry::readoutBox(int step, double textWidth) const {
    const double w = textWidth + 12;
    double x = roll.xOfStep(step + 1) + 3;
    if (x + w > width() - 2) x = roll.xOfStep(step) - w - 3;
    return {x, kBoxTop, w, kBoxHeight};
}

}  // namespace lr8::gui
