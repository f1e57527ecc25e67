#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "model/pattern.h"

namespace lr8::model {

// A pattern's notes as played under its division, cached in the pattern's
// divViewCache. Built once for a key (the first six fields), then only
// replaced, never changed.
struct DivView {
    double div = 0;
    double start = 1;
    double length = 16;
    DivVelocities divVel;
    std::vector<const Note*> keyNotes;  // identity only
    std::vector<Note> keyValues;
    SharedNotes derived;         // the notes as played
    std::vector<Note*> sources;  // per derived note, the pattern note it comes from
};

// The notes as played when each note of the loop window is repeated `div`
// times over the gap to the next note position. When `sources` is given it
// receives one entry per returned note.
SharedNotes applyDiv(const SharedNotes& notes, double start, double length, double div,
                     std::vector<Note*>* sources = nullptr);

// The notes of divView() that the density lets play; nothing when all play.
std::optional<std::set<const Note*>> densityKeepSet(const Pattern& pattern);

// How often the probability gate was asked per note; the caller owns it.
using PlayCounts = std::optional<std::map<std::weak_ptr<Note>, double, std::owner_less<std::weak_ptr<Note>>>>;

// Whether a note of the derived view plays this time; counts the question.
bool notePassesProb(PlayCounts& counts, const Pattern& pattern, const NotePtr& note);

}  // namespace lr8::model
