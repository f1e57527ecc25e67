/*
 * Acts on the set that viewList points at: one action moves the edited pattern's note offset into
 * its pitches, the other puts the active slot's view on "orig".
 */
#include "json/ecma_math.h"
#include "session/lyrane.h"

namespace lr8::app {

void Lyrane::applyNoteOffset() {
    // Counted from 1; the negated test also turns NaN away before the cast.
    if (!viewList || !(editingSeq >= 1 && editingSeq <= static_cast<double>(viewList->size()))) return;
    const model::PatternPtr& pattern = (*viewList)[static_cast<std::size_t>(editingSeq) - 1];
    if (!pattern || pattern->part.noteOffset == 0) return;
    const double offset = pattern->part.noteOffset;
    // New note objects: copies that shared the old ones keep their pitches.
    for (model::NotePtr& note : pattern->part.notes) {
        auto moved = std::make_shared<model::Note>(*note);
        // With an offset of 5, pitch 125 stops at 127; a later opposite offset does not bring 125
        // back.
        moved->p = json::mathMax(0, json::mathMin(127, moved->p + offset));
        if (selectedNote == note) selectedNote = moved;  // the selection follows its note
        note = std::move(moved);
    }
    pattern->part.noteOffset = 0;
    if (isCapturedView()) playCaptured();
    hooks->seqParamChanged();
    notifyChanged();
}

void Lyrane::showOriginal() {
    Slot& slot = slots[activeSlot];
    SlotSets& sets = ensureSets(slot);
    if (sets.view == "orig") return;
    sets.view = "orig";
    viewList = &viewedSet(slot);
    hooks->notesChanged();
    fitSelection();
}

}  // namespace lr8::app
