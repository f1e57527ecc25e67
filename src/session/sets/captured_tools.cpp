/*
 * Edits the captured notes of the current pattern: cutting, repeating, reseeding, dragging the
 * density and storing or recalling memories. One-step edits go through editCaptured, which records
 * undo, switches playback to the captured set and marks the new notes for a while. The density
 * drag and the memory buttons last from press to release, so they keep their state in settingDrag
 * and memoryHold, together with the pattern they began on.
 */
#include "session/sets/captured_tools.h"

#include <cmath>

#include "chaos/captured_cut.h"
#include "json/ecma_math.h"
#include "json/number_text.h"
#include "model/note_edits.h"
#include "model/note_room.h"
#include "session/lyrane.h"
#include "session/slot_sets.h"

namespace lr8::app {
namespace {

bool isMemory(int index) { return index >= 0 && index < static_cast<int>(model::kNoteMemoryPlaces); }

}  // namespace

void Lyrane::editCaptured(const std::function<void(model::Pattern&)>& edit) {
    if (!hasCapturedNotes()) return;
    const model::PatternPtr pattern = sharedCurrentPattern();
    const bool changed = pattern->editWithUndo([&] { edit(*pattern); }, true, undoSerial) != 0;
    // Playback moves to the captured set only when the edit changed something; the selection and
    // the fresh marks are renewed either way.
    if (changed) playCaptured();
    selectedNote.reset();
    hooks->notesChanged();
    // Restarts the wait, so that the timer of an earlier edit does not wipe the marks of this one
    // too soon. The callback shares ownership of the pattern, which therefore outlives a
    // replacement in its set.
    timers->clear(freshTimerId);
    freshTimerId = timers->setTimeout(
        [this, pattern] {
            freshTimerId = 0;
            for (const model::NotePtr& note : pattern->part.notes) note->_fresh = false;
            hooks->notesChanged();
        },
        kFreshMarkMs);
}

void Lyrane::cutNotes(double n) {
    // A cut that would grow the pattern beyond the transformations' bound is
    // skipped; TWIST IT's report line, beside the DIV buttons, says so, and
    // says nothing otherwise.
    if (const model::Pattern* pattern = currentPattern(); pattern && hasCapturedNotes()) {
        // Tried on a clone, because the size after the cut is known only once it is made, and a
        // refused cut must leave no trace in the pattern or its undo steps.
        const model::PatternPtr trial = model::clonePattern(*pattern);
        chaos::cutNotesInPattern(n, *trial);
        if (!model::transformFits(pattern->part.notes.size(), trial->part.notes.size())) {
            twistMessage = "DIV " + json::numberToString(n) + ": too many notes to cut them (a pattern holds " +
                           std::to_string(model::kTransformNoteLimit) + ").";
            hooks->changed();
            return;
        }
    }
    editCaptured([n](model::Pattern& pattern) { chaos::cutNotesInPattern(n, pattern); });
}

void Lyrane::setNoteRepeats(double n) {
    editCaptured([n](model::Pattern& pattern) { pattern.setNoteDiv(n); });
}

void Lyrane::reseedPattern() {
    editCaptured([this](model::Pattern& pattern) {
        model::XfState& xf = pattern.xf();
        // Drawn again until it differs, so each press gives a new seed. A draw of 0.5 gives
        // floor(499.5) + 1 = 500.
        double v = xf.seed;
        while (v == xf.seed) v = std::floor(random() * 999) + 1;
        xf.seed = v;
    });
}

void Lyrane::dragPatternSetting(const std::string& key, double value) {
    if (!hasCapturedNotes() || key != "density") return;
    // Rounds to the nearest 5, then clamps to 0..100: 47 gives 45, 48 gives 50, and 103 gives 105
    // and so 100.
    const double v = json::mathMax(0, json::mathMin(100, 5 * std::floor(value / 5 + 0.5)));
    if (!settingDrag || settingDrag->key != key) {
        // Only the first move opens an edit. Later moves write to the same pattern until
        // endPatternSettingDrag closes it, so a whole drag is one edit.
        settingDrag = SettingDrag{key, sharedCurrentPattern()};
        settingDrag->pattern->beginEdit();
    }
    settingDrag->pattern->xf().density = v;
    hooks->notesChanged();
}

void Lyrane::endPatternSettingDrag(const std::string& key) {
    if (!settingDrag || settingDrag->key != key) return;
    const model::PatternPtr pattern = settingDrag->pattern;
    settingDrag.reset();
    if (pattern->endEdit(true, undoSerial)) playCaptured();
    hooks->notesChanged();
}

void Lyrane::pressMemory(int index, bool shift) {
    if (!isMemory(index) || memoryHold || !hasCapturedNotes()) return;
    const model::PatternPtr pattern = sharedCurrentPattern();
    const model::XfState& xf = pattern->xf();
    memoryHold = MemoryHold{pattern, index, shift, false, 0, model::NoteList{}};
    // With an empty place or shift held there is nothing to audition: no timer starts, and the
    // release stores the notes.
    if (!xf.dumps[static_cast<std::size_t>(index)] || shift) return;
    memoryHold->timer = timers->setTimeout(
        [this, pattern, index] {
            if (!memoryHold || memoryHold->pattern != pattern || memoryHold->index != index) return;
            memoryHold->timer = 0;
            memoryHold->listened = true;
            playCaptured();
            // Taken before the notes are overwritten, as the release puts them back from here.
            memoryHold->saved = model::snapshotNotes(*pattern);
            pattern->setNotes(*pattern->xf().dumps[static_cast<std::size_t>(index)], true);
            hooks->notesChanged();
        },
        kMemoryHoldMs);
}

void Lyrane::releaseMemory(bool cancelled) {
    if (!memoryHold) return;
    const MemoryHold hold = std::move(*memoryHold);
    // Cleared before the work below, so the next press is accepted. A timer id of 0 makes the
    // clear that follows do nothing.
    memoryHold.reset();
    timers->clear(hold.timer);
    model::Pattern& pattern = *hold.pattern;
    std::optional<model::NoteList>& memory = pattern.xf().dumps[static_cast<std::size_t>(hold.index)];
    if (hold.listened) {
        pattern.setNotes(hold.saved, true);
    } else if (cancelled) {
        // The pointer left the button: neither store nor recall.
    } else if (!memory || hold.shift) {
        memory = model::snapshotNotes(pattern);
    } else {
        // Copied, since `memory` refers into the very pattern that the edit changes.
        const model::NoteList recalled = *memory;
        if (pattern.editWithUndo([&] { pattern.setNotes(recalled, true); }, true, undoSerial)) playCaptured();
        pattern.direction = recalled.dir;
        settleTwist(pattern);
        selectedNote.reset();
    }
    hooks->notesChanged();
}

}  // namespace lr8::app
