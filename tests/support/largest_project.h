#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "model/form_segment.h"
#include "model/kinds.h"
#include "model/pattern.h"
#include "session/lyrane.h"

// A project with every list a pattern holds at its limit, made through the
// session as a musician makes it, and the largest documents built from it.
namespace lr8::test {

// 64 drags in the velocity lane of the pattern shown, each a new velocity
// of one step: its undo list at its limit, every step taken under its
// division with the DIV velocities.
inline void fillUndoInVelocityLane(app::Lyrane& app) {
    for (int k = 0; k < static_cast<int>(model::kMaxUndoSteps); ++k) {
        app.beginVelocityEdit();
        app.dragVelocity(k % model::kStepCount, (k + 1) / 65.0);
        app.endVelocityEdit();
    }
}

// `notes` notes (a multiple of 16, at most 1,024) recorded from MIDI into the
// pattern shown, as chords of notes/16 keys on each of the sixteen steps,
// with velocities that give the longest number texts a recorded note has.
inline void recordNotes(app::Lyrane& app, int notes) {
    const int perStep = notes / model::kStepCount;
    if (!app.velocityMode) app.toggleVelocityMode();
    app.setRecording(true);
    for (int step = 0; step < model::kStepCount; ++step) {
        for (int i = 0; i < perStep; ++i) {
            const unsigned char on[3] = {0x90, static_cast<unsigned char>(32 + i),
                                         static_cast<unsigned char>(1 + (step * perStep + i) % 63 * 2)};
            app.handleMidiMessage(on, 3);
        }
        for (int i = 0; i < perStep; ++i) {
            const unsigned char off[3] = {0x80, static_cast<unsigned char>(32 + i), 0};
            app.handleMidiMessage(off, 3);
        }
    }
}

// DIV velocities on all sixteen steps of the pattern shown, as the velocity
// lane sets them under a division (one undo step): every snapshot taken of
// the pattern while the division holds carries them. The division itself is
// set, and later set off, as a file of an earlier program brings it (the
// session has no control of its own for it).
inline void setDivVelocities(app::Lyrane& app) {
    model::Pattern& pattern = *app.currentPattern();
    pattern.xf().div = 2;
    app.beginVelocityEdit();
    for (int step = 0; step < model::kStepCount; ++step) app.dragVelocity(step, (step + 1) / 17.0);
    app.endVelocityEdit();
}

// The pattern list of slot `slot`'s set `set` (0 ORIGINAL, 1 CAPTURED, 2 BUILD).
inline model::PatternSet& setOf(app::Lyrane& app, std::size_t slot, int set) {
    app::Slot& s = app.slots[slot];
    return set == 0 ? s.original : set == 1 ? app.ensureSets(s).captured : app.ensureSets(s).build;
}

// Slot 1's P1 in every set with every list at its limit, through the
// session: ORIGINAL holds `notes` notes recorded with their MIDI velocities,
// DIV velocities on every step and 64 velocity edits; sixteen FORM segments
// with variations fill CAPTURED, whose P1 then gets DIV velocities, 64 SEED
// presses, six memories, a pending TWIST IT result and a DENSITY drag in
// progress (its stored original, memories and edit in progress); every
// automatable parameter has a lane with sixteen values in CAPTURED P1; BUILD
// P1 is a copy of it with 64 velocity edits. Every undo step, memory,
// original and edit in progress carries the DIV velocities and their
// division. The engine runs on the caller's queue; the transport stays
// stopped.
inline void fillPatternsToTheirLimits(app::Lyrane& app, int notes = static_cast<int>(model::kPatternNoteLimit)) {
    recordNotes(app, notes);
    app.setRecording(false);
    setDivVelocities(app);
    fillUndoInVelocityLane(app);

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
    setDivVelocities(app);
    for (int k = 0; k < static_cast<int>(model::kMaxUndoSteps); ++k) app.reseedPattern();
    for (int memory = 0; memory < static_cast<int>(model::kNoteMemoryPlaces); ++memory) {
        app.pressMemory(memory, false);
        app.releaseMemory(false);
    }
    app.setTwistAmount(80);
    app.twistAgain();
    for (const std::string& id : app.automatableIds) {
        app.addLane(id);
        for (int step = 0; step < model::kStepCount; ++step) app.setLaneStep(id, 1, step, (step + 1) / 17.0);
    }
    app.placeInBuild(model::kSetCaptured, 1, 1);
    app.chooseSetAndPattern(model::kSetBuild, 1, false);
    fillUndoInVelocityLane(app);
    app.chooseSetAndPattern(model::kSetCaptured, 1, false);
    app.dragPatternSetting("density", 50);
    // The patterns play undivided again, so that opening the project leaves
    // them as they are; their snapshots keep the division.
    for (int set = 0; set < 3; ++set) setOf(app, 0, set)[0]->xf().div = 0;
}

// Copies of slot 1's P1 of each set in `count` positions of that set, filled
// slot by slot from P1 of slot 1 on (192 fill every position): the document
// grows as if every pattern were worked as far. With `withNotes` off, every
// note list of a copy is left empty: the copies then hold the values of the
// worked patterns (every list but its notes) without their bytes.
inline void copyFullPatterns(app::Lyrane& app, int count, bool withNotes = true) {
    const model::PatternPtr sources[3] = {setOf(app, 0, 0)[0], setOf(app, 0, 1)[0], setOf(app, 0, 2)[0]};
    for (int k = 0; k < count; ++k) {
        const int set = (k / 16) % 3;
        model::PatternPtr& target = setOf(app, static_cast<std::size_t>(k / 48), set)[static_cast<std::size_t>(k % 16)];
        if (target == sources[set]) continue;
        model::PatternPtr copy = model::clonePattern(*sources[set]);
        copy->next = k % 16 + 1;
        if (!withNotes) {
            copy->part.notes.clear();
            if (copy->xfBlock) {
                model::XfState& xf = *copy->xfBlock;
                for (model::NoteList& step : xf.undo) step.notes.clear();
                for (auto* list : {&xf.orig, &xf.pending}) {
                    if (*list) (*list)->notes.clear();
                }
                for (auto& memory : xf.dumps) {
                    if (memory) memory->notes.clear();
                }
            }
            if (copy->chaos) {
                model::ChaosState& twist = *copy->chaos;
                twist.base.clear();
                twist.committed.clear();
                if (twist.out) twist.out->clear();
                if (twist.res) twist.res->notes.clear();
            }
        }
        target = std::move(copy);
    }
}

}  // namespace lr8::test
