#pragma once

#include <array>
#include <map>
#include <optional>
#include <vector>

#include "model/note.h"

namespace lr8::model {

// Division velocity per step index 0..15, in key order.
using DivVelocities = std::map<int, double>;

// A snapshot of a pattern's notes with the settings that change how they play.
struct NoteList {
    std::vector<Note> notes;
    double density = 100;
    double prob = 100;
    double seed = 1;
    double div = 0;
    DivVelocities divVel;
    bool hasDir = false;
    double dir = 3;           // pattern direction saved with the snapshot
    std::optional<double> t;  // undo stamp
};

inline constexpr std::size_t kNoteMemoryPlaces = 6;
inline constexpr std::size_t kMaxUndoSteps = 64;

// The note-transformation block ("xf") of a pattern.
struct XfState {
    double density = 100;  // percent of the notes that play
    double prob = 100;     // per-note play probability in percent
    double seed = 1;       // seed of this pattern's seeded draws
    double div = 0;        // division of the notes as played; 1 or less is none
    DivVelocities divVel;
    std::vector<NoteList> undo;
    std::optional<NoteList> orig;
    std::array<std::optional<NoteList>, kNoteMemoryPlaces> dumps;
    std::optional<NoteList> pending;
};

}  // namespace lr8::model
