#pragma once

#include <vector>

#include "model/form_segment.h"

namespace lr8::chaos {

// The FORM that EVOLVE makes of `form` for positions first..last (1..16,
// first <= last): what starts before the range stays; first plays its own
// pattern unvaried; from first + 1 on the passes of that pattern develop
// under `developing`; after the range a closing segment carries on what was
// in force there before, unless a segment already starts at last + 1; later
// segments stay. The result is normalised.
std::vector<model::FormSegment> evolveSegments(const std::vector<model::FormSegment>& form, int first, int last,
                                               const model::FormVary& developing);

}  // namespace lr8::chaos
