#pragma once

#include <array>

#include "mix/drums/drum_records.h"
#include "model/drum_lanes.h"

namespace lr8::mix {

inline constexpr int kDrumLanes = model::kDrumLaneCount;

// The lane's own default voice: engine 0 (classic) with the lane's FM settings.
DrumVoice defaultDrumFm(int lane);

// The lane's default echo send level.
double defaultDrumSend(int lane);

// Fills every lane with the common voice defaults (engine 0, algo 0, the
// neutral FM settings).
void initDrumVoices(std::array<DrumVoice, kDrumLanes>& voices);

}  // namespace lr8::mix
