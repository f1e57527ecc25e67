#pragma once

#include "chaos/recipes/recipe.h"

namespace lr8::chaos {

// Melody recipes that keep the rhythm: the distances between the pitches
// re-spaced, one or two pitch classes replaced, off-beat notes moved a step.
RecipeBody recipeRespace;
RecipeBody recipeColour;
RecipeBody recipeNeighbour;

}  // namespace lr8::chaos
