#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "model/storage/note_json.h"

// How the load report and standard error name the notes a document's reader
// left out of a pattern's note lists, and the patterns themselves.
namespace lr8::files {

// The three sets as the page titles them, in the order it shows them.
inline constexpr std::array<const char*, 3> kSetTitles = {"ORIGINAL", "CAPTURED", "BUILD"};

// "music.slots[1] CAPTURED P3": a pattern by the document's place of its slot
// (numbered from 1), the set by its index in kSetTitles.
std::string documentPatternPlace(int slotNumber, std::size_t set, std::size_t patternNumber);

// A slot's set as the page names it, for the lines about its patterns.
struct PageSet {
    std::string role;  // as the slot keeps it, e.g. "CHORDS"
    int slotNumber = 1;
    std::size_t set = 0;  // an index of kSetTitles

    // "KEYS CAPTURED P3": the role as the page names it (model::roleCaption),
    // "SLOT 2 CAPTURED P3" for a slot without one.
    std::string place(std::size_t patternNumber) const;
};

// The notes a document's reader left out of one pattern's lists, by where
// the document keeps the pattern: its reader knows no more of the slot.
struct PatternNotesLeftOut {
    int slotNumber = 1;
    std::size_t set = 0;  // an index of kSetTitles
    std::size_t patternNumber = 1;
    model::NotesLeftOut counts;
};

// One line for each kind of list that left notes out, in the order of
// model::NoteListKind: "BASS ORIGINAL P1, its undo history: 76 notes past
// 1024, the most a pattern takes, left out".
void addNotesLeftOutLines(std::vector<std::string>& lines, const std::string& place,
                          const model::NotesLeftOut& leftOut);

}  // namespace lr8::files
