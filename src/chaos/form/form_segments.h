#pragma once

#include <optional>
#include <vector>

#include "model/form_segment.h"

// The segment list of FORM: one segment checked and clamped, the list
// normalised, two segments compared.
namespace lr8::chaos {

// Nothing for a kind other than "plain" and "playback"; else the segment at
// P1..16 without overrides, its source clamped (0 for "plain" or its own
// position), its variation's amount 0..100 and seed 1..9999 rounded half up,
// recipe ids the menus do not list turned to "auto".
std::optional<model::FormSegment> checkedFormSegment(model::FormSegment segment);

// Sorted by position; of two at one position the later wins; a plain segment
// without variation is dropped at the start or after another such one.
std::vector<model::FormSegment> normalizeForm(std::vector<model::FormSegment> segments);

bool formSegmentEquals(const model::FormSegment& a, const model::FormSegment& b);

}  // namespace lr8::chaos
