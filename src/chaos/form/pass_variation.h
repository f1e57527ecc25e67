#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "chaos/form/pattern_pass.h"
#include "chaos/recipes/recipe.h"
#include "chaos/twist_context.h"
#include "model/form_segment.h"
#include "model/pattern.h"

// The variation of the passes of a FORM range: a seeded twist per pass (or a
// walk from pass to pass), then the groove and energy curves by role.
namespace lr8::chaos {

using ContextFunction = std::function<Context(int, const model::Pattern&)>;

// 0 for the bar's first step, 1 its middle, 2 the quarters, 3 the eighths,
// 4 the odd steps; a lower level is a stronger position.
int metricLevel(int step);
// The first later step with a lower level; step + 16 when there is none.
int nextStrongerStep(int step);

// Start, length, pitch, velocity and division count; both marks cleared.
std::vector<model::Note> noteListCopy(const model::SharedNotes& notes);

struct GrooveMove {
    double from = 0;
    double to = 0;
};

// The moves that push notes from weak steps a step earlier, or pull them onto
// the next stronger step, made on `working` in the order returned.
std::vector<GrooveMove> grooveMoves(std::vector<model::Note>& working, bool push, double len, double seed);

// Groove -1..1: a share of the pull (below 0) or push (above 0) moves; a PAD
// line never moves.
std::vector<model::Note> grooveVariation(std::vector<model::Note> notes, double amount, const std::string& role,
                                         double len, double seed);

// Energy -1..1: denser or sparser (never below max(3, ceil(n / 2)) onsets),
// an octave up or down within the role's register, shorter or longer notes,
// sharper or flatter velocities. The fill splits no onset whose notes would
// take the line past 64; `fillCut`, when given, says whether it left one.
std::vector<model::Note> energyVariation(std::vector<model::Note> notes, double amount, const std::string& role,
                                         double len, double seed, bool* fillCut = nullptr);

// Varies the rendered passes at positions first..end-1 in place. `fits`, when
// not empty, holds the passes' records by position (at least `end` of them);
// a varied pass's record says whether its twist was skipped or its fill cut
// to keep to 64 notes.
void applyPassVariation(model::PatternSet& rendered, int first, int end, const model::FormVary& vary,
                        const IntervalCorpus& corpus, const ContextFunction& context,
                        std::span<PassFit> fits = {});

}  // namespace lr8::chaos
