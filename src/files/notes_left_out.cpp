/*
 * Builds the lines that tell which of a pattern's lists lost notes and how many. A place text is
 * made first, from the document's slot number or the slot's caption on the page, and then stands
 * in front of each line. Both forms of place share one ending for set and pattern.
 */
#include "files/notes_left_out.h"

#include "model/kinds.h"
#include "model/note_room.h"

namespace lr8::files {

namespace {

// Each kind of list as the line names it, in the order of model::NoteListKind.
constexpr std::array<const char*, model::kNoteListKinds> kListNames = {
    "the pattern", "its undo history", "its memories", "its original before recording", "its twist lines"};

// The set is used as an index without a check, so it must be 0..2.
std::string setAndPosition(std::size_t set, std::size_t patternNumber) {
    return std::string(kSetTitles[set]) + " P" + std::to_string(patternNumber);
}

}  // namespace

std::string documentPatternPlace(int slotNumber, std::size_t set, std::size_t patternNumber) {
    return "music.slots[" + std::to_string(slotNumber) + "] " + setAndPosition(set, patternNumber);
}

std::string PageSet::place(std::size_t patternNumber) const {
    const std::string slot = model::slotCaption(slotNumber, role);
    return slot + " " + setAndPosition(set, patternNumber);
}

void addNotesLeftOutLines(std::vector<std::string>& lines, const std::string& place,
                          const model::NotesLeftOut& leftOut) {
    for (std::size_t kind = 0; kind < kListNames.size(); ++kind) {
        // A count of zero adds no line.
        if (const std::size_t count = leftOut.byKind[kind]) {
            lines.push_back(place + ", " + kListNames[kind] + ": " + model::notesLeftOutText(count));
        }
    }
}

}  // namespace lr8::files
