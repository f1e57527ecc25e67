#pragma once

#include <optional>
#include <string>

#include "chaos/recipes/recipe.h"

namespace lr8::chaos {

// One run of one recipe with its own generator, seeded from the twist seed,
// the recipe's place in its table and its family. Yields the recipe's result
// only when it has exactly as many events as the line. The id must be in the table.
std::optional<Recipe> runRecipe(double seed, const std::string& family, const std::string& id,
                                const RecipeTable& table, const Analysis& line, double amount, const Keep& keep,
                                const IntervalCorpus& corpus);

// A named recipe at full amount, then at 0.66 and 0.33 of it, each result
// passed through the KEEP rules (and, outside the rhythm family, its chords
// re-voiced): the first that changes the line. `ran` is set when the recipe
// produced events at all, `blocked` when KEEP refused a result that changed the line.
std::optional<PickResult> tryRecipe(double seed, const std::string& family, const std::string& id,
                                    const RecipeTable& table, const Analysis& line, double amount, const Keep& keep,
                                    const IntervalCorpus& corpus, bool& ran, bool& blocked);

// Chords whose root moved get their upper tones stacked again from the new
// root inside the scale, kept under the line's highest pitch when RANGE is kept.
void revoiceChords(const Analysis& line, std::vector<Event>& events, const std::vector<double>& scale,
                   const Keep& keep);

}  // namespace lr8::chaos
