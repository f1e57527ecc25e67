#pragma once

#include <array>
#include <map>
#include <string>

#include "generator/gen_variation.h"
#include "generator/idea_analysis.h"
#include "generator/idea_snapshot.h"
#include "model/note.h"

namespace lr8::app {

// How close to the idea each level of the ladder aims, levels 0..7.
inline constexpr std::array<double, 8> kClosenessTargets = {0.8, 0.7, 0.62, 0.55, 0.45, 0.38, 0.3, 0.22};

// Generated notes as a pattern's notes: starts and lengths (at least a
// quarter step) in thousandths, pitches rounded and held to 12..108 before
// the note offset is taken off, a missing velocity full. A note whose start,
// length or pitch is not finite is left out.
model::SharedNotes patternNotes(const IdeaNotes& notes, double noteOffset);

// One variation of the idea at a level (0..7) from a seed: jittered mood,
// perhaps the other mode, new bars for every switched-on part, and the
// sixteen patterns of each slot and of the drums. The same arguments give
// the same variation.
GenVariationPtr buildVariation(const IdeaSnapshot& idea, const IdeaAnalysis& analysis,
                               const std::map<std::string, bool>& switches, double valence, double energy,
                               int level, double seed);

}  // namespace lr8::app
