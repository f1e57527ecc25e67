#pragma once

#include <string>
#include <vector>

#include "tools/factory_sounds/patch.h"

namespace lr8::tools {

// The descriptive words (at most seven) that the values of a played patch
// earn: a high cutoff is "bright", a high resonance "resonant" and so on.
std::vector<std::string> descriptiveTags(const Patch& played);

}  // namespace lr8::tools
