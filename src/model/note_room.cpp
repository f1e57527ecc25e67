#include "model/note_room.h"

#include <algorithm>

namespace lr8::model {

bool isPatternFull(const Pattern& pattern) {
    return pattern.part.usesNotes && !fitsInPattern(pattern.part.notes.size() + 1);
}

bool hasRoomFor(const Pattern& pattern, const NotePtr& note) {
    if (!pattern.part.usesNotes) return true;
    const SharedNotes& notes = pattern.part.notes;
    if (std::find(notes.begin(), notes.end(), note) != notes.end()) return true;
    const auto replaced = std::count_if(
        notes.begin(), notes.end(), [&](const NotePtr& other) { return other->s == note->s && other->p == note->p; });
    return fitsInPattern(notes.size() - static_cast<std::size_t>(replaced) + 1);
}

}  // namespace lr8::model
