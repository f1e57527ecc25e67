#pragma once

#include <memory>
#include <vector>

namespace lr8::model {

// One free note of a pattern. Musical values stay doubles exactly as they
// come from JSON; the member names are the JSON keys.
struct Note {
    double s = 0;         // start, in steps from the pattern's first step
    double l = 1;         // length, in steps
    double p = 0;         // pitch (MIDI note number)
    double v = 1;         // velocity 0..1
    double r = 0;         // division count: 0 undivided, else greater than 1
    bool rec = false;     // recorded: the derived view never divides it
    bool _fresh = false;  // carried for the editors
};

using NotePtr = std::shared_ptr<Note>;
using SharedNotes = std::vector<NotePtr>;

// A stored division count: kept only when it really divides.
inline double divisionCount(double r) { return r > 1 ? r : 0; }

// The note's s, l, p, v and real division count, with both flags cleared.
inline Note plainNote(const Note& note) {
    return Note{note.s, note.l, note.p, note.v, divisionCount(note.r), false, false};
}

}  // namespace lr8::model
