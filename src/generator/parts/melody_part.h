#pragma once

#include "generator/part_request.h"

namespace lr8::app {

// A new phrase for bar k: a rhythm from the groove weights, a contour by the
// mood, pitches stepping through the scale around the register's centre.
IdeaNotes growPhrase(const PartRequest& request, int k, double low, double high);

// The melody of one variation, one note list per bar: own bars kept or
// varied, empty bars answered, sequenced or grown, every bar fitted to the
// chords in a register that moves with the mood.
PartBars makeMelodyPart(const PartRequest& request);

}  // namespace lr8::app
