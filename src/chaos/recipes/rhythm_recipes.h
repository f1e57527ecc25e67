#pragma once

#include <optional>
#include <vector>

#include "chaos/recipe.h"

namespace lr8::chaos {

// The rhythm family: onsets change, pitches stay.
std::optional<Recipe> recipeSwap(const Analysis& line, Generator& rng, double amount, const std::vector<double>& scale,
                                 const IntervalCorpus& corpus, const Keep& keep);
std::optional<Recipe> recipeRotate(const Analysis& line, Generator& rng, double amount,
                                   const std::vector<double>& scale, const IntervalCorpus& corpus, const Keep& keep);
std::optional<Recipe> recipeRhythmRetro(const Analysis& line, Generator& rng, double amount,
                                        const std::vector<double>& scale, const IntervalCorpus& corpus,
                                        const Keep& keep);
std::optional<Recipe> recipeDisplace(const Analysis& line, Generator& rng, double amount,
                                     const std::vector<double>& scale, const IntervalCorpus& corpus, const Keep& keep);
std::optional<Recipe> recipeEven(const Analysis& line, Generator& rng, double amount, const std::vector<double>& scale,
                                 const IntervalCorpus& corpus, const Keep& keep);
std::optional<Recipe> recipePush(const Analysis& line, Generator& rng, double amount, const std::vector<double>& scale,
                                 const IntervalCorpus& corpus, const Keep& keep);

}  // namespace lr8::chaos
