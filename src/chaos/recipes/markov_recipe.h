#pragma once

#include "chaos/recipes/recipe.h"

namespace lr8::chaos {

// New intervals drawn from how the slot's lines move: an n-gram table of
// intervals over the corpus and the line, order 3, 2 or 1 by amount, held in a
// range around the line and ending on the line's last pitch class.
RecipeBody recipeMarkov;

}  // namespace lr8::chaos
