#pragma once

#include "generator/part_request.h"

namespace lr8::app {

// The bass line of one variation, one note list per bar: own bars kept
// (fitted to the chords) or reshaped by the style word, empty bars written
// anew from the chords.
PartBars makeBassPart(const PartRequest& request);

}  // namespace lr8::app
