#pragma once

#include "generator/parts/drum_bar.h"
#include "generator/part_request.h"

namespace lr8::app {

// The drum grid of one variation, one bar per bar index: the kit lanes
// (BD, SD, CH, OH) when `kit` is set, else the percussion lanes. With
// `hasMaterial` the idea's own hits of those lanes are kept, thinned and
// departed from by the style word; without, a new groove is written.
DrumBars makeDrumPart(const PartRequest& request, const DrumBars& ideaDrums, bool kit, bool hasMaterial);

}  // namespace lr8::app
