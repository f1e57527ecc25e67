#include "model/note_room.h"

#include <algorithm>

#include "model/kinds.h"

namespace lr8::model {

bool isPatternFull(const Pattern& pattern) {
    return pattern.part.usesNotes && pattern.part.notes.size() >= kPatternNoteLimit;
}

bool hasRoomFor(const Pattern& pattern, const NotePtr& note) {
    if (!pattern.part.usesNotes) return true;
    const SharedNotes& notes = pattern.part.notes;
    if (std::find(notes.begin(), notes.end(), note) != notes.end()) return true;
    const auto replaced = std::count_if(
        notes.begin(), notes.end(), [&](const NotePtr& other) { return other->s == note->s && other->p == note->p; });
    return notes.size() - static_cast<std::size_t>(replaced) < kPatternNoteLimit;
}

std::size_t dropNotesPastLimit(SharedNotes& notes) {
    if (notes.size() <= kPatternNoteLimit) return 0;
    const std::size_t dropped = notes.size() - kPatternNoteLimit;
    notes.resize(kPatternNoteLimit);
    return dropped;
}

std::string notesLeftOutText(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " note" : " notes") + " past " + std::to_string(kPatternNoteLimit) +
           ", the most a pattern takes, left out";
}

std::string documentPatternPlace(int slotNumber, std::size_t set, std::size_t patternNumber) {
    return "music.slots[" + std::to_string(slotNumber) + "] " + kSetTitles[set] + " P" + std::to_string(patternNumber);
}

std::string notesLeftOutLine(int slotNumber, std::size_t set, std::size_t patternNumber, std::size_t count) {
    return documentPatternPlace(slotNumber, set, patternNumber) + ": " + notesLeftOutText(count);
}

}  // namespace lr8::model
