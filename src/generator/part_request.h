#pragma once

#include <string>
#include <vector>

#include "chaos/seeded_generator.h"
#include "generator/gen_mood.h"
#include "generator/idea_analysis.h"
#include "generator/idea_snapshot.h"

namespace lr8::app {

// A part's own notes, per bar index 0..bar count-1.
using PartBars = std::vector<IdeaNotes>;

// What every part generator is given for one variation.
struct PartRequest {
    const IdeaAnalysis& analysis;  // possibly with its mode flipped
    GenMood mood;                  // the variation's jittered mood
    const IdeaSnapshot& idea;      // bar count and bar lengths
    const PartBars* material;      // the slot's own bars, or null
    const chaos::Generator& random;
    std::string style;
    double closeness;  // the level's closeness target

    // The slot's own notes of bar k (empty without material).
    const IdeaNotes& own(int k) const {
        static const IdeaNotes none;
        return material && k < static_cast<int>(material->size()) ? (*material)[k] : none;
    }
    double barLength(int k) const { return idea.barLengths[k]; }
};

}  // namespace lr8::app
