#pragma once

#include <string>

#include "model/pattern.h"

// Snapshots of a pattern's notes for undo steps, and their canonical text.
// The edit operations themselves are members of Pattern (note_edits.cpp).
namespace lr8::model {

// The notes by value: s, l, p, v and a real division count; flags cleared.
std::vector<Note> noteValues(const SharedNotes& notes);

// The pattern's notes with the "xf" settings and its direction.
NoteList snapshotNotes(const Pattern& pattern);

// Canonical text of a snapshot: equal texts mean equal content, whatever the
// note order; the direction and the undo stamp take no part.
std::string noteListSignature(const NoteList& list);

}  // namespace lr8::model
