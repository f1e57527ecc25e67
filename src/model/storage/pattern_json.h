#pragma once

#include "json/value.h"
#include "model/pattern.h"
#include "model/storage/note_json.h"

// The one writer and reader of a pattern's JSON object.
namespace lr8::model {

// With `compact` set, "next" and "drums" are left out.
json::Value patternToJson(const Pattern& pattern, bool compact);

// False (pattern untouched) for a value that is not an object. Every member
// falls back on its own; the stored "direction" and the "prob" of the "xf"
// block are deliberately not read (patterns read back forward, prob 100).
// Callers start from makePattern(index) so that missing members keep defaults.
// A Raw value (a pattern a large document kept as its text) is parsed first.
// Every note list of the pattern (its notes, each undo step, the stored
// original, each memory, the edit in progress, the twist state's lines) is
// read on the reading's budget and up to the bound of a list; the notes past
// it are counted in the reading. Without a reading, on a budget of its own.
bool patternFromJson(const json::Value& value, Pattern& pattern);
bool patternFromJson(const json::Value& value, Pattern& pattern, NoteReading& reading);

}  // namespace lr8::model
