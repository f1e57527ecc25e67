/*
 * Runs a recipe function directly on a scripted list of draws, so a test can compare both the
 * events it returns and the number of draws it took.
 */
#pragma once

#include <optional>
#include <vector>

#include "chaos/recipes/recipe.h"
#include "support/chaos_lines.h"

namespace lr8::test {

inline const std::vector<double> kCMajor = {0, 2, 4, 5, 7, 9, 11};

// One direct call of a recipe body with scripted draws.
struct RecipeOutcome {
    std::optional<chaos::Recipe> recipe;
    std::size_t draws = 0;

    // Call this only when `recipe` holds a value and that recipe has events, because both are
    // dereferenced here; starts() and lengths() need the same.
    std::vector<double> pitches() const {
        std::vector<double> out;
        for (const chaos::Event& e : *recipe->events) out.push_back(e.pitch);
        return out;
    }
    std::vector<double> starts() const {
        std::vector<double> out;
        for (const chaos::Event& e : *recipe->events) out.push_back(e.start);
        return out;
    }
    std::vector<double> lengths() const {
        std::vector<double> out;
        for (const chaos::Event& e : *recipe->events) out.push_back(e.length);
        return out;
    }
};

inline RecipeOutcome runRecipeBody(const chaos::RecipeFunction& recipe, const chaos::Analysis& line, double amount,
                                   std::vector<double> draws, const std::vector<double>& scale = kCMajor,
                                   const chaos::Keep& keep = {}, const chaos::IntervalCorpus& corpus = {}) {
    ScriptedDraws scripted(std::move(draws));
    RecipeOutcome out{recipe(line, scripted.generator, amount, scale, corpus, keep), 0};
    // The count is read after the call because the recipe takes its draws while it runs; the 0
    // given above only fills the field until then.
    out.draws = *scripted.taken;
    return out;
}

}  // namespace lr8::test
