#pragma once

#include <string>
#include <utility>
#include <vector>

#include "chaos/recipes/recipe.h"

namespace lr8::chaos {

// The three recipe tables, built once on first use.
const RecipeTable& rhythmRecipes();
const RecipeTable& melodyRecipes();
const RecipeTable& motifRecipes();

// "rhythm", "melody", any other name the motif table.
const RecipeTable& recipeTable(const std::string& family);

using RecipeMenu = std::vector<std::pair<std::string, std::string>>;  // id, label

// "rhythm", "melody", any other name the motif menu.
const RecipeMenu& recipeMenu(const std::string& family);

// The menu label of an id, or "undefined" when the family's menu lacks it.
std::string recipeLabel(const std::string& family, const std::string& id);

}  // namespace lr8::chaos
