/*
 * Converts between pixels and the roll's steps and pitches, and finds the note under a point. Row
 * 0 shows topPitch, and the pitch falls by one with each row downward. A window position passes
 * through clampTop, so the roll's height decides how far down it may go.
 */
#include "gui/sequencer/editors/roll_geometry.h"

#include <algorithm>
#include <cmath>

#include "model/player/play_direction.h"

namespace lr8::gui {

int RollGeometry::rows() const { return std::max(1, height / kRowHeight); }

int RollGeometry::minTop() const { return rows() + kLowestPitch - 1; }

// A roll too tall for the whole range keeps pitch 96 at the top.
int RollGeometry::clampTop(int top) const { return std::min(std::max(top, minTop()), kHighestPitch); }

double RollGeometry::pressStep(double x) const { return std::clamp(stepPosition(x), 0.0, kLastStep); }

int RollGeometry::pitchAt(int y) const {
    const int row = static_cast<int>(std::floor(y / static_cast<double>(kRowHeight)));
    return std::clamp(topPitch - row, kLowestPitch, kHighestPitch);
}

RollRect RollGeometry::noteRect(const model::Note& note, int row) const {
    return {xOfStep(note.s) + 1, row * static_cast<double>(kRowHeight) + 1, note.l * colW() - 2, 10};
}

RollHit RollGeometry::noteAt(const std::vector<DrawnNote>& notes, int x, int y) const {
    const int pitch = pitchAt(y);
    const double f = stepPosition(x);
    // Runs backwards because later notes are painted over earlier ones, so the first match is the
    // one seen on top.
    for (int i = static_cast<int>(notes.size()) - 1; i >= 0; --i) {
        const model::Note& note = notes[static_cast<std::size_t>(i)].note;
        if (static_cast<int>(notes[static_cast<std::size_t>(i)].displayPitch) != pitch) continue;
        if (!(note.s <= f && f < note.s + note.l)) continue;
        const bool handle = f > note.s + note.l - kHandleSteps && note.l * colW() > kHandleMinWidth;
        return {i, handle};
    }
    return {};
}

int RollGeometry::placedTop(const std::vector<DrawnNote>& notes) const {
    int top = 66;
    if (!notes.empty()) {
        top = static_cast<int>(notes.front().displayPitch);
        for (const DrawnNote& drawn : notes) top = std::max(top, static_cast<int>(drawn.displayPitch));
        // In a roll of 20 rows, a highest note of 72 puts 76 at the top; one of 94 gives 98, which
        // clampTop brings back to 96.
        top += 4;
    }
    return clampTop(top);
}

bool stepInLoop(double loopStart, double loopLength, int step) {
    // A length of 2.5 still covers three steps, k 0 to 2; 16 steps are the whole pattern, so
    // longer loops add nothing.
    for (int k = 0; k < loopLength && k < 16; ++k) {
        if (model::shiftStep(loopStart, k) == step) return true;
    }
    return false;
}

}  // namespace lr8::gui
