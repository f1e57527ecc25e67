#pragma once

#include <memory>

#include "model/pattern.h"

namespace lr8::test {

// The pattern in note mode holding one note of length 1 at step 0.
inline void giveOneNote(model::Pattern& pattern, double pitch) {
    auto note = std::make_shared<model::Note>();
    note->p = pitch;
    note->l = 1;
    pattern.part.usesNotes = true;
    pattern.part.notes = {note};
}

// Adds a note (start, length, pitch; velocity 100 of 127) to the pattern and
// puts it in note mode.
inline void addNote(model::Pattern& pattern, double start, double length, double pitch) {
    auto note = std::make_shared<model::Note>();
    note->s = start;
    note->l = length;
    note->p = pitch;
    note->v = 100.0 / 127;
    pattern.part.usesNotes = true;
    pattern.part.notes.push_back(note);
}

}  // namespace lr8::test
