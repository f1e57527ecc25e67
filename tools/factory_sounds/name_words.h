#pragma once

#include <string_view>

#include "tools/factory_sounds/patch.h"

namespace lr8::tools {

// Shapes a patch by one descriptive word of a preset's name ("Dark" lowers the
// cutoff, "Acid" adds resonance and envelope, "Wide" detunes ...). Words
// without a meaning of their own leave the patch as it is.
void applyNameWord(std::string_view word, Patch& patch);

}  // namespace lr8::tools
