#pragma once

#include "chaos/recipes/recipe.h"

namespace lr8::chaos {

// The motif family: the line's repeated figure moved, stretched, repeated as
// a sequence or ostinato, or turned over where it comes back; "reverse" plays
// the whole line's pitches backwards.
RecipeBody recipeSequence;
RecipeBody recipeInvert;
RecipeBody recipeMotifRetro;
RecipeBody recipeFragment;
RecipeBody recipeShift;
RecipeBody recipeStretch;
RecipeBody recipeReverse;

}  // namespace lr8::chaos
