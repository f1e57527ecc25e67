/*
 * Moves the shown pattern's notes onto its key and can take the last such change back. scaleToGrid
 * keeps the note values from before and after in scaleUndo, and undoScale restores the earlier
 * ones only while the notes still equal the later ones.
 */
#include <algorithm>
#include <numeric>

#include "chaos/key_grid.h"
#include "chaos/note_list_functions.h"
#include "chaos/twist/twist_pass.h"
#include "session/lyrane.h"

namespace lr8::app {

void Lyrane::scaleToGrid() {
    const model::PatternPtr pattern = sharedCurrentPattern();
    if (!pattern) return;
    const std::vector<double> key = keyPitchClasses(*pattern);
    if (key.empty() || countNotesOffKey() == 0) return;
    const std::vector<model::Note> before = chaos::copyNoteValues(pattern->part.notes);

    model::SharedNotes sorted = pattern->part.notes;
    // The sort is stable, so notes with equal starts keep their order. The list shares its note
    // objects with the pattern, so the new pitches below reach the pattern directly.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const model::NotePtr& a, const model::NotePtr& b) { return a->s < b->s; });
    std::vector<double> played;
    for (const model::NotePtr& note : sorted) played.push_back(snapToPatternScale(*pattern, note->p));
    const std::vector<double> scaled = chaos::scaledPitches(played, key);

    pattern->beginEdit();
    for (std::size_t j = 0; j < sorted.size(); ++j) sorted[j]->p = scaled[j];
    // Notes of different pitch may now coincide, so they are merged, and a selected note that
    // disappears is deselected.
    pattern->part.notes = chaos::mergeSameStartAndPitch(pattern->part.notes);
    const model::SharedNotes& notes = pattern->part.notes;
    if (selectedNote && std::find(notes.begin(), notes.end(), selectedNote) == notes.end()) selectedNote.reset();
    pattern->endEdit(false, undoSerial);
    scaleUndo = ScaleUndo{pattern, before, chaos::copyNoteValues(notes)};
    if (isCapturedView()) playCaptured();
    hooks->notesChanged();
}

bool Lyrane::canUndoScale() const {
    if (!scaleUndo) return false;
    // A pattern that no longer exists locks to null, which rules out the undo.
    const model::PatternPtr pattern = scaleUndo->pattern.lock();
    return pattern && pattern == sharedCurrentPattern() &&
           chaos::sameNotes(chaos::copyNoteValues(pattern->part.notes), scaleUndo->after);
}

void Lyrane::undoScale() {
    if (!canUndoScale()) return;
    const model::PatternPtr pattern = sharedCurrentPattern();
    pattern->beginEdit();
    pattern->part.notes = chaos::notesFromValues(scaleUndo->before);
    pattern->endEdit(false, undoSerial);
    scaleUndo.reset();
    // The restored notes are new objects, so the old selection would match none.
    selectedNote.reset();
    hooks->notesChanged();
}

}  // namespace lr8::app
