#pragma once

#include <string>

#include "synths/pad_adjusted_params.h"

namespace lr8::synths {

// How far an engine bends at the wheel's ends, in semitones.
struct BendRange {
    double down = 2.0;
    double up = 2.0;

    // The cents a wheel position (-1..1) bends.
    double centsAt(double wheel) const { return 100.0 * wheel * (wheel >= 0.0 ? up : down); }
};

// The range the engine `engineId` plays with these parameter values (its
// default where a value is missing, each value constrained as the engine
// stores it). An unknown engine bends 2 semitones each way.
BendRange bendRangeOf(const std::string& engineId, const ParamValues& params);

}  // namespace lr8::synths
