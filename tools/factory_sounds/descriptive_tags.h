#pragma once

#include <string>
#include <vector>

#include "tools/factory_sounds/patch.h"

namespace lr8::tools {

// The descriptive words (at most seven) that the values of a played patch and
// its measured brightness earn: a high resonance is "resonant", a sound
// brighter than most of its category "bright" and so on. `brightness` is the
// share of the category's sounds with a lower centroid, 0..1; a row never
// measured has none (a negative value) and earns no word of colour.
std::vector<std::string> descriptiveTags(const Patch& played, double brightness);

}  // namespace lr8::tools
