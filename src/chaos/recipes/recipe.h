#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "chaos/line_analysis.h"
#include "chaos/seeded_generator.h"

namespace lr8::chaos {

// The four KEEP switches.
struct Keep {
    bool pitch = false;
    bool contour = false;
    bool range = false;
    bool ends = false;

    bool any() const { return pitch || contour || range || ends; }
};

// What one recipe made of a line: as many events as the line, and the sentence
// that tells the user what happened.
struct Recipe {
    std::optional<std::vector<Event>> events;
    std::string sentence;
};

using IntervalCorpus = std::vector<std::vector<double>>;

// Every recipe body: the line, the run's generator, the amount (0..1), the
// pitch classes to move in, the slot's interval corpus and the KEEP flags.
using RecipeBody = std::optional<Recipe>(const Analysis& line, Generator& rng, double amount,
                                         const std::vector<double>& scale, const IntervalCorpus& corpus,
                                         const Keep& keep);
using RecipeFunction = std::function<RecipeBody>;

struct RecipeEntry {
    std::string id;
    RecipeFunction run;
};

using RecipeTable = std::vector<RecipeEntry>;

// What choosing and running a family's recipe gives.
struct PickResult {
    bool failed = false;
    bool blocked = false;
    bool keepBlocked = false;
    std::string recipeId;
    std::vector<Event> events;
    std::string sentence;
};

}  // namespace lr8::chaos
