#pragma once

#include "model/pattern.h"

namespace lr8::files {

// A new list of deep copies; an empty entry stays empty.
model::PatternSet clonePatternList(const model::PatternSet& patterns);

}  // namespace lr8::files
