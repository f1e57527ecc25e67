#pragma once

#include <string_view>

#include "tools/factory_sounds/patch.h"

namespace lr8::tools {

// The hand-made starting sound of a category's kind of preset, chosen by the
// last word of the name ("Bassline", "Tines", "Wash"; "Low End" counts as
// "End"). A word the category has no archetype for gives its first one.
Patch archetypeFor(std::string_view category, std::string_view noun);

}  // namespace lr8::tools
