#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "files/notes_left_out.h"
#include "json/value.h"
#include "model/pattern.h"
#include "model/storage/note_json.h"
#include "session/slot_sets.h"

// Helpers of the session document that need no application object.
namespace lr8::app {

// The settings prefix followed by "lyrane8.session".
std::string sessionStorageKey();

// Where an unreadable stored session is kept aside: "…session.unreadable",
// then ".1", ".2" and so on.
std::string unreadableSessionKey(int copy);

// Replaces `list` by sixteen patterns read from `value` only when it is an
// array of exactly sixteen objects that all read; else leaves it and returns
// false.
bool readPatternList(const json::Value* value, model::PatternSet& list);
// The same sixteen patterns, or nothing, parsed on a document's reading. The
// notes its lists leave out past their bound are said in `notesLeftOut`, a
// line a kind of list of a pattern, naming the set as the page shows it.
std::optional<model::PatternSet> readPatternList(const json::Value* value, model::NoteReading& reading,
                                                 const files::PageSet& shown, std::vector<std::string>& notesLeftOut);

// The pattern lists of one slot handed to the session reader already read,
// instead of in the document: what a project brings, without a second tree of
// all its patterns. An empty list keeps the slot's, as a list that does not
// read does.
struct SlotPatternLists {
    std::optional<model::PatternSet> original, captured, build;
};
using SessionPatternLists = std::array<SlotPatternLists, 4>;

// A list as the session document would bring it (patternsToJson, then
// readPatternList): each pattern written and read back; nothing unless it is
// sixteen patterns. Each pattern taken is released once it is written, before
// it is read again.
std::optional<model::PatternSet> storedPatternList(model::PatternSet&& list);

// The handed list when there is one, else `value` read by readPatternList.
void takePatternList(std::optional<model::PatternSet>* handed, const json::Value* value, model::PatternSet& list);

// A pattern with a scale but no note in its step grid was saved before notes
// followed the scale: its notes are snapped into the scale and the scale
// becomes 0 (chromatic).
void migratePatternScales(model::PatternSet& list);

bool boolMember(const json::Value& object, const char* name, bool fallback);
std::string stringMember(const json::Value& object, const char* name, const std::string& fallback);

// The member's number when it is a finite number; a number that is not finite
// counts as not usable, like the null it is written as.
std::optional<double> usableNumber(const json::Value& object, const char* name);

}  // namespace lr8::app
