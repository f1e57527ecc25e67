/*
 * Edits and reads drum steps, which live in the patterns of slot 1's ORIGINAL list. Each entry
 * point looks its pattern up through drumPattern and gives up quietly on a bad pattern, lane or
 * step number. A lane not yet in use is set up before its first step is written. Clearing and
 * copying whole patterns notify the hooks, while the single-step edits leave that to the caller.
 */
#include <algorithm>
#include <cmath>

#include "model/player/step_player.h"
#include "session/lyrane.h"

namespace lr8::app {
namespace {

bool isStep(int step) { return step >= 0 && step < 16; }

// A lane taken into use starts with no hit, every velocity 1.0.
void setUp(model::DrumLaneSteps& lane) {
    // Returning early protects the hits of a lane already in use.
    if (lane.used) return;
    lane.on.fill(false);
    lane.velocity.fill(1.0);
    lane.used = true;
}

}  // namespace

// Pattern n of slot 1's ORIGINAL list, or null when n is no pattern number.
model::Pattern* Lyrane::drumPattern(double n) const { return model::patternAt(slots[0].original, n); }

void Lyrane::setDrumStep(int n, int lane, int step, bool on) {
    model::Pattern* p = drumPattern(n);
    if (!p || !isDrumLane(lane) || !isStep(step)) return;
    model::DrumLaneSteps& steps = p->drums[lane];
    setUp(steps);
    // The velocity is left alone, so a step switched off and on again keeps its own.
    steps.on[step] = on;
}

void Lyrane::clearDrumStep(int n, int lane, int step) {
    model::Pattern* p = drumPattern(n);
    if (!p || !isDrumLane(lane) || !isStep(step)) return;
    model::DrumLaneSteps& steps = p->drums[lane];
    setUp(steps);
    steps.on[step] = false;
    steps.velocity[step] = 1.0;
}

void Lyrane::setDrumVelocity(int n, int lane, int step, double velocity) {
    model::Pattern* p = drumPattern(n);
    if (!p || !isDrumLane(lane) || !isStep(step) || !std::isfinite(velocity)) return;
    // A lane not in use takes no velocity; setUp would overwrite it with 1.0 later anyway.
    if (p->drums[lane].used) p->drums[lane].velocity[step] = velocity;
}

Lyrane::DrumStep Lyrane::drumStep(int n, int lane, int step) const {
    const model::Pattern* p = drumPattern(n);
    if (!p || !isDrumLane(lane) || !isStep(step) || !p->drums[lane].used) return {};
    return {p->drums[lane].on[step], p->drums[lane].velocity[step]};
}

void Lyrane::clearDrums() {
    if (model::Pattern* p = drumPattern(editingSeq)) {
        for (model::DrumLaneSteps& lane : p->drums) {
            // Unused lanes stay unused; clearing does not bring them into use.
            if (!lane.used) continue;
            lane.on.fill(false);
            lane.velocity.fill(1.0);
        }
    }
    hooks->drumPatternChanged();
}

void Lyrane::copyDrumPattern(int a, int b) {
    const model::Pattern* from = drumPattern(a);
    model::Pattern* to = drumPattern(b);
    if (!from || !to || a == b) return;
    for (int l = 0; l < kDrumLanes; ++l) {
        // Works on a copy, so setting it up does not alter the source pattern.
        model::DrumLaneSteps lane = from->drums[l];
        setUp(lane);  // a lane not in use copies as no hit at velocity 1.0
        to->drums[l] = lane;
    }
    hooks->drumPatternChanged();
}

void Lyrane::copyDrumsToLoopRange() {
    const double a = std::trunc(loopLo), b = std::trunc(loopHi);
    // The ends may come in either order and are limited to 1..16: 5.8 and 3.2 truncate to 5 and 3
    // and cover patterns 3 to 5.
    const double lo = std::max(1.0, std::min(a, b)), hi = std::min(16.0, std::max(a, b));
    if (drumPattern(editingSeq)) {
        for (double i = lo; i <= hi; ++i) {
            // The source pattern may lie inside the range and is passed over.
            if (i != editingSeq) copyDrumPattern(static_cast<int>(editingSeq), static_cast<int>(i));
        }
    }
    // Sent even if nothing was copied, and in addition to the one from each copy.
    hooks->drumPatternChanged();
}

}  // namespace lr8::app
