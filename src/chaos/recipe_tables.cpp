/*
 * Lists the recipes of the three families and serves each list in two forms: a table from id to
 * function for running them, and a menu of ids and labels for showing them. Both forms are built
 * from the same rows, so they agree in content and order. The lists are function-local statics,
 * built on first use, which lets one be made from another without depending on start-up order. The
 * references handed out stay valid until the program ends.
 */
#include "chaos/recipe_tables.h"

#include "chaos/recipes/rhythm_recipes.h"

namespace lr8::chaos {
namespace {

// Ties an id to its label and function in one place; adding a row extends both the table and the
// menu of its family.
struct Row {
    const char* id;
    const char* label;
    RecipeFunction run;
};

// Stands in for a body that has not been written yet: the recipe cannot act.
std::optional<Recipe> noChange(const Analysis&, Generator&, double, const std::vector<double>&,
                               const IntervalCorpus&, const Keep&) {
    return std::nullopt;
}

// Row order is the order of the table and the menu, so moving a row also changes what any code
// that picks by position gets.
const std::vector<Row>& rhythmRows() {
    static const std::vector<Row> rows = {
        {"swap", "Swap", recipeSwap},          {"rotate", "Rotate", recipeRotate},
        {"retro", "Backwards", recipeRhythmRetro}, {"displace", "Displace", recipeDisplace},
        {"even", "Even", recipeEven},          {"push", "Anticipate", recipePush},
    };
    return rows;
}

const std::vector<Row>& melodyRows() {
    static const std::vector<Row> rows = {
        {"respace", "Respace", noChange},  {"colour", "Colour", noChange},   {"scale", "Intervals", noChange},
        {"markov", "Markov", noChange},    {"neighbour", "Neighbour", noChange}, {"widen", "Wider", noChange},
        {"mirror", "Mirror", noChange},
    };
    return rows;
}

const std::vector<Row>& motifRows() {
    static const std::vector<Row> rows = {
        {"sequence", "Sequence", noChange}, {"invert", "Invert", noChange},     {"retro", "Backwards", noChange},
        {"fragment", "Ostinato", noChange}, {"shift", "Off-beat", noChange},    {"stretch", "Long/short", noChange},
        {"reverse", "Line backwards", noChange},
    };
    return rows;
}

// Drops the label and keeps id and function, one entry per row.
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

// Any family name other than "rhythm" and "melody", a misspelt one included, gets the motif table.
// recipeMenu falls back the same way, so the two still match.
const RecipeTable& recipeTable(const std::string& family) {
    if (family == "rhythm") return rhythmRecipes();
    if (family == "melody") return melodyRecipes();
    return motifRecipes();
}

const RecipeMenu& recipeMenu(const std::string& family) {
    // All three menus are built on the first call, whichever family it asks for.
    static const RecipeMenu rhythm = menuOf(rhythmRows());
    static const RecipeMenu melody = menuOf(melodyRows());
    static const RecipeMenu motif = menuOf(motifRows());
    if (family == "rhythm") return rhythm;
    if (family == "melody") return melody;
    return motif;
}

// The family is needed because ids are unique only within one: "retro" occurs in both rhythm and
// motif. An id the family lacks, such as "retro" in melody, gives the text "undefined" rather than
// an error.
std::string recipeLabel(const std::string& family, const std::string& id) {
    for (const auto& [entryId, label] : recipeMenu(family)) {
        if (entryId == id) return label;
    }
    return "undefined";
}

}  // namespace lr8::chaos
