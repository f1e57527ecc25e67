#pragma once

#include <cstddef>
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
// blanks): the first `most` into `notes`, and how many more the array holds,
// read past without keeping them. False, with `notes` left empty, for any
// other text, which the caller then reads as JSON.
bool readNotesText(std::string_view text, std::size_t most, std::vector<Note>& notes, std::size_t& past);

}  // namespace lr8::model
