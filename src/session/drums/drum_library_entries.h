#pragma once

#include "json/value.h"
#include "mix/drums/drum_records.h"
#include "model/drum_lanes.h"

namespace lr8::app {

// The steps a beat's "lanes" object gives lane l: "X" on at 1.0, "x" at 0.75,
// "o" at 0.45, anything else off at 1.0; only the first 16 characters count,
// and a lane the beat does not name (or names with a non-text) is all off. The
// result is in use.
model::DrumLaneSteps beatLaneSteps(const json::Value& lanes, int lane);

// What a kit's "voices" member gives lane l: the factory mix and voice, with
// every numeric "params" value taken as it stands, the "fm" values clamped to
// their ranges, and the voice on the fm engine. voices may be null (no kit).
struct DrumLaneSound {
    mix::DrumLaneMix mix;
    mix::DrumVoice voice;
};
DrumLaneSound kitLaneSound(const json::Value* voices, int lane);

}  // namespace lr8::app
