#include <algorithm>

#include "model/note_room.h"
#include "model/player/step_player.h"
#include "session/lyrane.h"

// The note edits recording is made of: clearing a step, inserting a note and
// switching a pattern from its step grid to its note list.
namespace lr8::app {

void Lyrane::removeNotesAtStep(model::Pattern& pattern, double x, const model::SharedNotes& keep) {
    const auto index = model::stepIndex(x + 1);
    if (!index) return;
    pattern.part.steps[*index] = model::kStepRest;
    pattern.part.accents[*index] = false;
    pattern.part.slides[*index] = false;
    std::erase_if(enterNoteMode(pattern), [&](const model::NotePtr& note) {
        return note->s == x && std::find(keep.begin(), keep.end(), note) == keep.end();
    });
}

model::NotePtr Lyrane::insertNote(model::Pattern& pattern, model::NotePtr note) {
    if (!note || !model::hasRoomFor(pattern, note)) return nullptr;
    model::SharedNotes& notes = enterNoteMode(pattern);
    std::erase_if(notes, [&](const model::NotePtr& other) {
        return other != note && other->s == note->s && other->p == note->p;
    });
    if (std::find(notes.begin(), notes.end(), note) == notes.end()) notes.push_back(note);
    return note;
}

model::SharedNotes& Lyrane::enterNoteMode(model::Pattern& pattern) {
    if (!pattern.part.usesNotes) {
        pattern.part.notes.clear();
        pattern.part.usesNotes = true;
    }
    return pattern.part.notes;
}

void Lyrane::addNote(int slot, int pattern, const model::Note& values) {
    if (!isSlotIndex(slot)) return;
    model::Pattern* target = model::patternAt(slots[slot].original, pattern);
    if (target) insertNote(*target, std::make_shared<model::Note>(values));
}

}  // namespace lr8::app
