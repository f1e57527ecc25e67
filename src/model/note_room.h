#pragma once

#include <cstddef>
#include <string>

#include "model/pattern.h"

// The two bounds on a pattern's notes (model/pattern.h). Every path by which
// the musician's notes go in (recording, the roll, CONVERT, MIDI import,
// ACCEPT BUILD, an opened project or the stored session) and FORM's render
// keep them all up to the safety bound kPatternNoteLimit. The
// transformations' cuts and echoes keep to kTransformNoteLimit, without
// taking away notes a pattern holds.
namespace lr8::model {

// A pattern in note mode holding kPatternNoteLimit notes or more. A step-grid
// pattern is never full: its grid is dropped when the first note goes in.
bool isPatternFull(const Pattern& pattern);

// Whether note may go into the pattern without taking it past the safety
// bound: a note already in the list, or one that takes the place of a note
// with the same start and pitch, always may.
bool hasRoomFor(const Pattern& pattern, const NotePtr& note);

// Drops the notes past the safety bound from the end of the list; returns
// how many went.
std::size_t dropNotesPastLimit(SharedNotes& notes);

// "76 notes past 1024, the most a pattern takes, left out": what a path says
// of the notes it refused at the safety bound.
std::string notesLeftOutText(std::size_t count);

// Whether a transformation that turns `before` notes into `after` keeps the
// transformations' rule: it never grows a pattern beyond kTransformNoteLimit
// notes, and leaves one that holds more no fuller than it found it.
constexpr bool transformFits(std::size_t before, std::size_t after) {
    return after <= (before > kTransformNoteLimit ? before : kTransformNoteLimit);
}

}  // namespace lr8::model
