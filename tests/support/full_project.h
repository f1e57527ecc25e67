#pragma once

#include <memory>

#include "session/lyrane.h"

namespace lr8::test {

// Every pattern of a list with 32 notes and all eleven drum lanes in use.
inline void fillPatternList(model::PatternSet& list, int slot) {
    for (model::PatternPtr& pattern : list) {
        pattern->part.usesNotes = true;
        for (int k = 0; k < 32; ++k) {
            pattern->part.notes.push_back(
                std::make_shared<model::Note>(model::Note{k * 0.5, 0.5, 36.0 + 12 * slot + k % 12, 0.8}));
        }
        for (model::DrumLaneSteps& lane : pattern->drums) {
            lane.used = true;
            lane.on.fill(true);
            lane.velocity.fill(0.9);
        }
    }
}

// A full project: all three sets of every slot filled so, and four
// automation lanes. Header-only, shared by the project benchmarks.
inline void fillFullProject(app::Lyrane& app) {
    for (int slot = 0; slot < app::Lyrane::kSlots; ++slot) {
        app::Slot& record = app.slots[slot];
        fillPatternList(record.original, slot);
        app::SlotSets& sets = app.ensureSets(record);
        fillPatternList(sets.captured, slot);
        fillPatternList(sets.build, slot);
    }
    for (const char* id : {"knobModWheel", "knobPitchBend", "knobDrumEchoWet", "instrumentMaster"}) app.addLane(id);
}

}  // namespace lr8::test
