#pragma once

#include <map>
#include <optional>

#include "model/pattern.h"

// One pass of a pattern as the plain forward pattern that plays it.
namespace lr8::chaos {

// The play state of one source pattern across several renderings. Its `plays`
// map is keyed by note identity: use a cursor with one source whose notes are
// not replaced meanwhile.
struct PassCursor {
    double count = 0;                 // play count of the next step to render
    std::optional<double> lastStep;   // the step (1..16) rendered last
    double draws = 0;                 // seeded random draws made so far
    std::map<const model::Note*, double> plays;  // probability-gate meetings per note
};

// What a FORM segment may replace in the source pattern's settings.
struct PassOverrides {
    std::optional<double> seed;
    std::optional<double> prob;
    std::optional<double> dir;
};

// How a pass kept to the two bounds on a pattern's notes (model/pattern.h):
// the most DIV pieces a note of it asks for, and the most any note got. When
// all the pieces would take the pass past 64 notes, every note gets fewer,
// evenly; notes that still do not fit undivided all stay, and the pass holds
// more, up to the safety bound: the notes past it are left out and counted.
// A varied pass (pass_variation.h) keeps to 64 too: a twist that would pass
// the bound is skipped, and ENERGY splits no more notes than fit.
struct PassFit {
    double asked = 1;
    double given = 1;
    double leftOut = 0;
    bool twistSkipped = false;
    bool fillCut = false;
};

// The steps of one pass of p in its direction, their notes as DIV, DENSITY and
// probability leave them, laid out one step after another from step 1: a new
// note-mode pattern for 0-based position index, forward, without an "xf"
// block, its automation lanes following the visited steps. A null cursor
// renders from the start; a given one goes on where it stopped. With `fit`
// the DIV pieces are cut down to keep the pass within 64 notes where they can
// be, and `fit` says how; without it every piece is rendered. Either way no
// pass holds more than the safety bound.
model::PatternPtr renderPatternPass(const model::Pattern& p, int index, PassCursor* cursor,
                                    const PassOverrides* overrides, PassFit* fit = nullptr);

}  // namespace lr8::chaos
