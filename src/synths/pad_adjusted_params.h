#pragma once

#include <map>
#include <string>
#include <vector>

#include "synths/pad_map.h"
#include "synths/synth_engine.h"

namespace lr8::synths {

// Parameter id to normalised value, ordered by id.
using ParamValues = std::map<std::string, double>;

// True when all eight coordinates are exactly 0 (a NaN counts as moved).
bool padsCentered(const PadPositions& pads);

// The targets of one pad direction after the sound's override and mirroring.
std::vector<PadTarget> resolvedPadTargets(const PadMap& map, const PadOverrides& overrides, int pad, int direction);

// One value per engine parameter: the sound's value (else the default) plus
// the pad offsets, each offset summed over pads and axes and constrained once.
ParamValues padAdjustedParams(const std::vector<ParamInfo>& engineParams, const ParamValues& params, const PadMap& map,
                              const PadOverrides& overrides, const PadPositions& pads);

// Queues every pad-adjusted value into the engine, in id order.
void applySoundParams(SynthEngine& engine, const ParamValues& params, const PadMap& map, const PadOverrides& overrides,
                      const PadPositions& pads);

}  // namespace lr8::synths
