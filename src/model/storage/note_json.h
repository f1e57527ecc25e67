#pragma once

#include <vector>

#include "json/value.h"
#include "model/note.h"
#include "model/note_list.h"

// JSON form of notes, note lists and division velocities.
namespace lr8::model {

json::Value noteToJson(const Note& note);
// False for a value that is not an object; members fall back one by one.
bool noteFromJson(const json::Value& value, Note& note);

// An array of noteToJson objects, kept as its text (a Raw value, see
// note_text.h): note lists are most of a pattern's text.
json::Value notesToJson(const std::vector<Note>& notes);
json::Value notesToJson(const SharedNotes& notes);
// Every object element read by noteFromJson; empty when not an array (a Raw
// array included).
std::vector<Note> notesFromJson(const json::Value* value);

// Stored "prob" and "dir" are deliberately not read back: a snapshot reads
// with prob 100 and direction 3 (hasDir survives).
json::Value noteListToJson(const NoteList& list);
bool noteListFromJson(const json::Value& value, NoteList& list);

// [[step index, value], ...] in increasing index order.
json::Value divVelToJson(const DivVelocities& divVel);
// Pairs of exactly two numbers with 0 <= index < 16; others are skipped.
DivVelocities divVelFromJson(const json::Value* value);

}  // namespace lr8::model
