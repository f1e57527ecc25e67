#pragma once

#include "synths/brown/filters/brown_filter.h"
#include "synths/brown/brown_voice.h"

namespace lr8::synths {

// brownRunFilterGroup for four voices in one four-wide vector: compiled for
// AVX2 in a unit of its own, so call it only where wa::wideVectors() holds.
// Each lane's result is the same to the bit as on the baseline lanes.
void brownRunFourFilterLanesWide(BrownPrefilter<4>& prefilter, BrownLadder<4>& ladder, const BrownVoiceBlock& b,
                                 const BrownFilterFeed* feeds, BrownFilterOutput* out);

}  // namespace lr8::synths
