/*
 * Divides the notes of a pattern that were not recorded and puts the recorded ones back behind
 * them.
 */
#include "chaos/captured_cut.h"

#include <memory>
#include <set>

#include "model/div_view.h"

namespace lr8::chaos {

void cutNotesInPattern(double n, model::Pattern& pattern) {
    pattern.bakeDivOnly();
    model::SharedNotes plain, recorded;
    for (const model::NotePtr& note : pattern.part.notes) (note->rec ? recorded : plain).push_back(note);
    // Raw pointers are enough here, as plain keeps the notes alive; a result whose pointer is not
    // in the set is a new piece.
    const std::set<const model::Note*> before = [&plain] {
        std::set<const model::Note*> out;
        for (const model::NotePtr& note : plain) out.insert(note.get());
        return out;
    }();
    model::SharedNotes cut;
    for (const model::NotePtr& note : model::applyDiv(plain, pattern.start, pattern.length, n)) {
        // The copy keeps the fresh mark off a note that others may share.
        auto copy = std::make_shared<model::Note>(*note);
        copy->_fresh = !before.count(note.get());
        cut.push_back(std::move(copy));
    }
    cut.insert(cut.end(), recorded.begin(), recorded.end());
    pattern.part.notes = std::move(cut);
    pattern.part.usesNotes = true;
}

}  // namespace lr8::chaos
