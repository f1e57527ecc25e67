#pragma once

#include <optional>
#include <vector>

#include "chaos/line_analysis.h"
#include "chaos/recipes/recipe.h"
#include "chaos/twist_context.h"
#include "chaos/twist/twist_engine.h"
#include "model/chaos_state.h"
#include "model/pattern.h"

// The plain steps around one TWIST IT pass: a pattern's LOOP window as a line,
// the request from the twist settings, the twist on the window only, and the
// note-list comparisons and copies the pass and its callers share.
namespace lr8::chaos {

// The first step of the LOOP window, 0-based (0 for a start of 0 or NaN).
double loopStartOf(const model::Pattern& pattern);
// Steps in the LOOP window; 16 for a length of 0 or NaN.
double loopLengthOf(const model::Pattern& pattern);
// Where a step lies in a window beginning at loopStart, around the 16 steps.
double relativeStep(double step, double loopStart);

// The notes inside the pattern's LOOP window, relative to its start, in list order.
std::vector<LineNote> loopLine(const std::vector<model::Note>& notes, const model::Pattern& pattern);

// The interval lists of a slot's patterns that hold at least one interval in
// their LOOP window.
IntervalCorpus buildIntervalCorpus(const model::PatternSet& patterns);

// The same notes, whatever their order (compared by their canonical text).
bool sameNotes(const std::vector<model::Note>& a, const std::vector<model::Note>& b);

// Start, length, pitch, velocity and a real division count; both marks cleared.
std::vector<model::Note> plainNoteCopy(const std::vector<model::Note>& notes);

// Each new note takes the division of the old note at its start, else of the
// old note sounding at its start, else of the nearest old note.
void carryDivisions(std::vector<model::Note>& fresh, const std::vector<model::Note>& old);

TwistRequest makeTwistRequest(const model::ChaosSettings& settings, double seed, IntervalCorpus corpus,
                              const std::optional<Context>& context);

struct LoopTwist {
    TwistResult result;
    std::vector<model::Note> notes;  // the pattern's full note list after the twist
};

// Twists the notes inside the pattern's LOOP window; the notes outside it
// follow the twisted ones unchanged.
LoopTwist twistInLoop(const std::vector<model::Note>& notes, const model::Pattern& pattern,
                      const TwistRequest& request);

}  // namespace lr8::chaos
