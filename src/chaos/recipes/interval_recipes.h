#pragma once

#include "chaos/recipes/recipe.h"

namespace lr8::chaos {

// The line's own intervals multiplied by a factor and snapped into the scale:
// stretched, shrunk or mirrored ("scale"), only stretched ("widen"), or the
// end turned upside down ("mirror").
RecipeBody recipeIntervalScale;
RecipeBody recipeWiden;
RecipeBody recipeMirror;

}  // namespace lr8::chaos
