#pragma once

#include <optional>
#include <string>
#include <vector>

#include "chaos/recipes/recipe.h"

namespace lr8::chaos {

// Chooses and runs one recipe of a family: the named one, or, for an empty id,
// "auto" or an id the family lacks, the family's recipes in a seeded order
// (widen, mirror and reverse only by name) until one changes the line.
PickResult pickRecipe(const Analysis& line, const std::string& family, const std::string& id, double amount,
                      const Keep& keep, double seed, const IntervalCorpus& corpus);

// A recipe's events with the family's and the KEEP rules applied, or nothing
// when they break one: a melody never moves notes in time, a rhythm never
// changes pitch, onsets stay ordered inside the loop, pitches within 12..108.
std::optional<std::vector<Event>> applyKeep(const Analysis& line, std::vector<Event> events, const Keep& keep,
                                            const std::string& family);

// The order in which "auto" tries a family's recipes (table positions):
// sorted by one seeded draw each, widen, mirror and reverse left out.
std::vector<int> autoOrder(const RecipeTable& table, const std::string& family, double seed);

struct FamilyWeights {
    double rhythm = 0;
    double melody = 0;
    double motif = 0;
};

// How strongly a line asks for each family: an even, on-grid rhythm for
// rhythm, few pitch classes and steps for melody, a real repeat for motif.
FamilyWeights familyWeights(const Analysis& line, const Keep& keep);

// The family names in a weighted seeded order, the line's character deciding
// the weights.
std::vector<std::string> orderFamilies(const std::vector<LineNote>& line, double loopLength, const Keep& keep,
                                       double seedA, double seedB);

}  // namespace lr8::chaos
