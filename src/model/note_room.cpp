/*
 * Applies the safety bound to single notes before they go in and to whole lists afterwards.
 */
#include "model/note_room.h"

#include <algorithm>

namespace lr8::model {

bool isPatternFull(const Pattern& pattern) {
    return pattern.part.usesNotes && pattern.part.notes.size() >= kPatternNoteLimit;
}

bool hasRoomFor(const Pattern& pattern, const NotePtr& note) {
    if (!pattern.part.usesNotes) return true;
    const SharedNotes& notes = pattern.part.notes;
    // Compares pointers, so this finds the same Note object, not one with equal values.
    if (std::find(notes.begin(), notes.end(), note) != notes.end()) return true;
    // Notes that would be replaced free their places: with 1024 notes and one at the same start
    // and pitch, 1023 count and the new note fits.
    const auto replaced = std::count_if(
        notes.begin(), notes.end(), [&](const NotePtr& other) { return other->s == note->s && other->p == note->p; });
    return notes.size() - static_cast<std::size_t>(replaced) < kPatternNoteLimit;
}

std::size_t dropNotesPastLimit(SharedNotes& notes) {
    if (notes.size() <= kPatternNoteLimit) return 0;
    const std::size_t dropped = notes.size() - kPatternNoteLimit;
    // The earliest entries of the list stay: of 1100 notes the last 76 go.
    notes.resize(kPatternNoteLimit);
    return dropped;
}

std::string notesLeftOutText(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " note" : " notes") + " past " + std::to_string(kPatternNoteLimit) +
           ", the most a pattern takes, left out";
}

}  // namespace lr8::model
