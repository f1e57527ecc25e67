#pragma once

#include "chaos/recipes/recipe.h"

namespace lr8::chaos {

// The rhythm family: onsets change, pitches stay.
RecipeBody recipeSwap;
RecipeBody recipeRotate;
RecipeBody recipeRhythmRetro;
RecipeBody recipeDisplace;
RecipeBody recipeEven;
RecipeBody recipePush;

}  // namespace lr8::chaos
