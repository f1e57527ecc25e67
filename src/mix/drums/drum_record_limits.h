#pragma once

#include "mix/drums/drum_records.h"

namespace lr8::mix {

// What the drum machine accepts of a record sent to it: each value that is
// not finite keeps the lane's previous one, each finite value is limited to
// the range the voices can play (the voice values to the ranges stored data
// is held to), and an FM algorithm outside 0..3 keeps the previous one.
DrumLaneMix acceptedLaneMix(const DrumLaneMix& previous, const DrumLaneMix& incoming);
DrumVoice acceptedVoice(const DrumVoice& previous, const DrumVoice& incoming);

}  // namespace lr8::mix
