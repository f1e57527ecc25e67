/*
 * Lists the recipes of the three families once and serves them in two shapes: a table of ids with
 * functions for running, and a menu of ids with labels for display. tableOf and menuOf read the
 * same rows, so both shapes hold the same ids in the same order. Everything lives in function
 * statics built on first use, so the returned references stay valid between calls.
 */
#include "chaos/recipes/recipe_tables.h"

#include "chaos/recipes/interval_recipes.h"
#include "chaos/recipes/markov_recipe.h"
#include "chaos/recipes/melody_recipes.h"
#include "chaos/recipes/motif_recipes.h"
#include "chaos/recipes/rhythm_recipes.h"

namespace lr8::chaos {
namespace {

struct Row {
    const char* id;
    const char* label;
    RecipeFunction run;
};

const std::vector<Row>& rhythmRows() {
    // Position matters: runRecipe puts a row's index into its seed, so inserting or moving a row
    // changes what the rows behind it yield for a given seed.
    static const std::vector<Row> rows = {
        {"swap", "Swap", recipeSwap},          {"rotate", "Rotate", recipeRotate},
        {"retro", "Backwards", recipeRhythmRetro}, {"displace", "Displace", recipeDisplace},
        {"even", "Even", recipeEven},          {"push", "Anticipate", recipePush},
    };
    return rows;
}

const std::vector<Row>& melodyRows() {
    static const std::vector<Row> rows = {
        {"respace", "Respace", recipeRespace},        {"colour", "Colour", recipeColour},
        {"scale", "Intervals", recipeIntervalScale},  {"markov", "Markov", recipeMarkov},
        {"neighbour", "Neighbour", recipeNeighbour},  {"widen", "Wider", recipeWiden},
        {"mirror", "Mirror", recipeMirror},
    };
    return rows;
}

const std::vector<Row>& motifRows() {
    // The id "retro" is used here and in the rhythm rows, so an id identifies a recipe only
    // together with its family.
    static const std::vector<Row> rows = {
        {"sequence", "Sequence", recipeSequence},  {"invert", "Invert", recipeInvert},
        {"retro", "Backwards", recipeMotifRetro},  {"fragment", "Ostinato", recipeFragment},
        {"shift", "Off-beat", recipeShift},        {"stretch", "Long/short", recipeStretch},
        {"reverse", "Line backwards", recipeReverse},
    };
    return rows;
}

RecipeTable tableOf(const std::vector<Row>& rows) {
    RecipeTable table;
    for (const Row& row : rows) table.push_back({row.id, row.run});
    return table;
}

RecipeMenu menuOf(const std::vector<Row>& rows) {
    RecipeMenu menu;
    for (const Row& row : rows) menu.emplace_back(row.id, row.label);
    return menu;
}

}  // namespace

const RecipeTable& rhythmRecipes() {
    static const RecipeTable table = tableOf(rhythmRows());
    return table;
}

const RecipeTable& melodyRecipes() {
    static const RecipeTable table = tableOf(melodyRows());
    return table;
}

const RecipeTable& motifRecipes() {
    static const RecipeTable table = tableOf(motifRows());
    return table;
}

// Unlike familyIndex, which gives -1 for an unknown name, the lookup here falls back to the motif
// family.
const RecipeTable& recipeTable(const std::string& family) {
    if (family == "rhythm") return rhythmRecipes();
    if (family == "melody") return melodyRecipes();
    return motifRecipes();
}

const RecipeMenu& recipeMenu(const std::string& family) {
    // The first call builds all three menus, whichever family it asks for.
    static const RecipeMenu rhythm = menuOf(rhythmRows());
    static const RecipeMenu melody = menuOf(melodyRows());
    static const RecipeMenu motif = menuOf(motifRows());
    if (family == "rhythm") return rhythm;
    if (family == "melody") return melody;
    return motif;
}

std::string recipeLabel(const std::string& family, const std::string& id) {
    for (const auto& [entryId, label] : recipeMenu(family)) {
        if (entryId == id) return label;
    }
    return "undefined";
}

}  // namespace lr8::chaos
