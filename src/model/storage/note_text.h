#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/note.h"

// Note lists, most of a pattern's text, written and read without a tree of
// JSON values: the same text the tree of noteToJson objects gives, and the
// notes noteFromJson reads from it.
namespace lr8::model {

// One note object, as stringifying noteToJson of it writes it.
void appendNoteText(std::string& out, const Note& note);

// The text of a JSON array of those objects.
std::string notesText(const std::vector<Note>& notes);
std::string notesText(const SharedNotes& notes);

// The notes of an array as this writer writes it (note objects of "s", "l",
// "p", "v", then "r", "rec" and "_fresh" when present, plain numbers, no
// blanks); nothing for any other text, which the caller then reads as JSON.
std::optional<std::vector<Note>> readNotesText(std::string_view text);

}  // namespace lr8::model
