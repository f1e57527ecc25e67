#pragma once

#include <memory>
#include <string>

#include "model/form_segment.h"
#include "model/kinds.h"
#include "model/pattern.h"
#include "session/lyrane.h"

// A project with every list a pattern holds at its limit, made through the
// session as a musician makes it, and the largest document built from it.
namespace lr8::test {

// Moves note `index` of the pattern the roll shows one step on, or back when
// `back`: one undo step of that pattern.
inline void moveNoteInRoll(app::Lyrane& app, std::size_t index, bool back) {
    const model::NotePtr note = app.currentPattern()->part.notes[index];
    app.rollPress(note->s, note->p, note, false);
    app.dragNoteMove(back ? -1 : 1, 0);
    app.endNoteDrag();
}

// 64 moves in the roll of the pattern shown: its undo list at its limit.
inline void fillUndoInRoll(app::Lyrane& app) {
    for (int k = 0; k < static_cast<int>(model::kMaxUndoSteps); ++k) moveNoteInRoll(app, 0, k % 2 == 1);
}

// Slot 1's P1 in every set with every list at its limit, through the
// session: ORIGINAL holds 64 notes recorded with their MIDI velocities and 64
// roll edits; sixteen FORM segments with variations fill CAPTURED, whose P1
// then gets a pending TWIST IT result, 64 SEED presses, six memories and a
// DENSITY drag in progress (its stored original, memories and edit in
// progress); every automatable parameter has a lane with sixteen values in
// CAPTURED P1; BUILD P1 is a copy of it with 64 roll edits. The engine runs
// on the caller's queue; the transport stays stopped.
inline void fillPatternsToTheirLimits(app::Lyrane& app) {
    if (!app.velocityMode) app.toggleVelocityMode();
    app.setRecording(true);
    for (int step = 0; step < model::kStepCount; ++step) {
        for (int i = 0; i < 4; ++i) {
            const int key = 40 + 4 * step + i;
            const unsigned char on[3] = {0x90, static_cast<unsigned char>(key),
                                         static_cast<unsigned char>(1 + (step * 4 + i) * 2)};
            app.handleMidiMessage(on, 3);
        }
        for (int i = 0; i < 4; ++i) {
            const unsigned char off[3] = {0x80, static_cast<unsigned char>(40 + 4 * step + i), 0};
            app.handleMidiMessage(off, 3);
        }
    }
    fillUndoInRoll(app);  // REC on: ORIGINAL's roll moves notes
    app.setRecording(false);

    for (int at = 1; at <= model::kStepCount; ++at) {
        model::FormSegment segment;
        segment.at = at;
        segment.kind = "playback";
        segment.src = 1;
        model::FormVary vary;
        vary.set.groups = {true, true, false};
        vary.set.amount = 40;
        vary.seed = at;
        vary.energy = {0.5};
        vary.groove = {-0.25};
        segment.vary = vary;
        app.setFormSegment(segment);
    }
    app.chooseSetAndPattern(model::kSetCaptured, 1, false);
    for (int k = 0; k < static_cast<int>(model::kMaxUndoSteps); ++k) app.reseedPattern();
    for (int memory = 0; memory < static_cast<int>(model::kNoteMemoryPlaces); ++memory) {
        app.pressMemory(memory, false);
        app.releaseMemory(false);
    }
    app.setTwistAmount(80);
    for (const std::string& id : app.automatableIds) {
        app.addLane(id);
        for (int step = 0; step < model::kStepCount; ++step) app.setLaneStep(id, 1, step, (step + 1) / 17.0);
    }
    app.placeInBuild(model::kSetCaptured, 1, 1);
    app.chooseSetAndPattern(model::kSetBuild, 1, false);
    fillUndoInRoll(app);
    app.chooseSetAndPattern(model::kSetCaptured, 1, false);
    app.dragPatternSetting("density", 50);
}

// Copies of slot 1's P1 of each set in `count` positions of that set, filled
// slot by slot from P1 of slot 1 on (192 fill every position): the document
// grows as if every pattern were worked as far.
inline void copyFullPatterns(app::Lyrane& app, int count) {
    app::SlotSets& first = app.ensureSets(app.slots[0]);
    const model::PatternPtr sources[3] = {app.slots[0].original[0], first.captured[0], first.build[0]};
    for (int k = 0; k < count; ++k) {
        app::Slot& slot = app.slots[static_cast<std::size_t>(k / 48)];
        const int set = (k / 16) % 3;
        model::PatternSet& list = set == 0   ? slot.original
                                  : set == 1 ? app.ensureSets(slot).captured
                                             : app.ensureSets(slot).build;
        model::PatternPtr& target = list[static_cast<std::size_t>(k % 16)];
        if (target == sources[set]) continue;
        model::PatternPtr copy = model::clonePattern(*sources[set]);
        copy->next = k % 16 + 1;
        target = std::move(copy);
    }
}

}  // namespace lr8::test
