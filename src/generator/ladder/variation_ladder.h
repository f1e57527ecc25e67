#pragma once

#include <functional>
#include <vector>

#include "generator/gen_state.h"
#include "generator/idea_snapshot.h"

namespace lr8::app {

// The parts compared for the ladder, in the order bass, chords, pad, melody,
// drums, perc, only those switched on: one shape per part of the idea that
// plays the role or is the role's slot, one each for drums and perc. The
// idea's shapes hold its notes; a variation's, its patterns' notes.
std::vector<PartShape> ideaShapes(const IdeaSnapshot& idea, const std::map<std::string, bool>& switches);
std::vector<PartShape> variationShapes(const IdeaSnapshot& idea, const GenVariation& variation,
                                       const std::map<std::string, bool>& switches);

// 0..1: per bar with events, 0.55 for events that meet in time and 0.45 for
// those that also share a pitch class, over the larger event count; the mean
// over such bars, 1 when there are none.
double partSimilarity(const PartShape& a, const PartShape& b);

// GENERATE's ladder: eight levels from closest to furthest, up to six
// candidates each, the best by its closeness target; sorted by similarity to
// the idea when every entry could be measured. Writes the entries, the key
// root and the minor flag into the state. `draw` is the application's random
// source, drawn once.
void generateVariations(const IdeaSnapshot& idea, GenState& state, const std::function<double()>& draw);

}  // namespace lr8::app
