#pragma once

#include <string>
#include <vector>

#include "files/load_report.h"
#include "files/notes_left_out.h"
#include "files/project/project_document.h"
#include "json/value.h"
#include "model/storage/note_json.h"

// The "music" block of a project: tempo, clock division, chain, loop, key,
// master level, the four slots with their pattern sets and FORM, the drums,
// the automation lanes and the carried "random" object.
namespace lr8::files {

json::Value projectMusicToJson(const ProjectDocument::Music& music);
json::Value projectSlotToJson(const ProjectDocument::Slot& slot);
// Each pattern as patternToJson writes it with "next" and "drums", the note
// marks "rec" and "_fresh" removed, kept as its text (a Raw value); an empty
// entry as null.
json::Value patternListToJson(const model::PatternSet& patterns);
// Each pattern as patternToJson writes it with "next" and "drums", kept as its
// text, the note marks removed unless noteMarks; an empty entry as null.
json::Value patternListText(const model::PatternSet& patterns, bool noteMarks);
// Removes "rec" and "_fresh" from every object in value that has all of "s",
// "l", "p" and "v" (a note), keeping the order of the other members.
void stripNoteMarks(json::Value& value);

// Pieces the session value writes the same way.
json::Value projectLaneToJson(const ProjectDocument::Lane& lane);
// Sets "sound", "voice", "chip" and "reverb" in out for the blocks that hold objects.
void setSlotBlocks(json::Value& out, const ProjectDocument::Slot& slot);
json::Value renderSigToJson(const std::array<std::string, 16>& signatures);
// The segments when they are an array, else an empty array.
json::Value segmentsToJson(const json::Value& segments);

// What the patterns of one project are read on: the document's value budget
// and the bound of notes a list (model/storage/note_json.h), and what the
// lists of each pattern left out (files/notes_left_out.h).
struct PatternReading {
    explicit PatternReading(json::ValueBudget& budget) : notes(budget) {}

    model::NoteReading notes;
    std::vector<PatternNotesLeftOut> notesLeftOut;
};

// Reads "music" (an object with four slots, as the refusals made sure) over
// defaults into out; path of the warnings: "music". Its "random" block may be
// a Raw value, carried as its text.
void projectMusicFromJson(const json::Value& music, const ProjectDocument::Music& defaults, ProjectDocument::Music& out,
                          LoadReport& report, PatternReading& reading);
// Slot `slotNumber` (1..4) over a copy of defaults; path "music.slots[<n>]".
void projectSlotFromJson(const json::Value& slot, const ProjectDocument::Slot& defaults, ProjectDocument::Slot& out,
                         LoadReport& report, int slotNumber, PatternReading& reading);
// Always sixteen patterns, none shared with defaults: the list's readable
// elements, else copies of the default entries (warned when a list was given).
// Patterns kept as their text are parsed on the reading; what they left out
// is kept under slot `slotNumber` and set `set` (an index of kSetTitles).
model::PatternSet patternListFromJson(const json::Value* list, const model::PatternSet& defaults, LoadReport& report,
                                      const std::string& path, PatternReading& reading, int slotNumber,
                                      std::size_t set);

}  // namespace lr8::files
