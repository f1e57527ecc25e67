#pragma once

#include <cstddef>

#include "model/pattern.h"

// The most notes a pattern holds, as every path that writes notes asks it. A
// pattern read from a file of an older build may hold more: it keeps them, and
// nothing adds to it until it holds fewer.
namespace lr8::model {

// A pattern in note mode with kMaxPatternNotes notes or more. A step-grid
// pattern is never full: its grid is dropped when the first note goes in.
bool isPatternFull(const Pattern& pattern);

// Whether note may go into the pattern without taking it past the most: a
// note already in the list, or one that takes the place of a note with the
// same start and pitch, always may.
bool hasRoomFor(const Pattern& pattern, const NotePtr& note);

// Whether a pattern may hold this many notes.
constexpr bool fitsInPattern(std::size_t count) { return count <= kMaxPatternNotes; }

}  // namespace lr8::model
