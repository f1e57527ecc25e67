#pragma once

#include <memory>

#include "session/lyrane.h"

namespace lr8::test {

// Four slots with a note on every step of pattern 1 and all eleven drum lanes
// on every step: the busiest the sequencer gets with one note per step.
// Header-only, shared by the soak test and the sequencer benchmark.
inline void fillEverything(app::Lyrane& app) {
    for (int slot = 0; slot < app::Lyrane::kSlots; ++slot) {
        model::Pattern& pattern = *app.slots[slot].original[0];
        pattern.part.usesNotes = true;
        for (int s = 0; s < 16; ++s) {
            auto note = std::make_shared<model::Note>();
            note->s = s;
            note->l = 1;
            note->p = 36 + 12 * slot + s;
            note->v = 0.8;
            pattern.part.notes.push_back(note);
        }
        for (model::DrumLaneSteps& lane : pattern.drums) {
            lane.used = true;
            lane.on.fill(true);
            lane.velocity.fill(0.9);
        }
    }
}

}  // namespace lr8::test
