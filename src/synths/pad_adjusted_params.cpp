/*
 * Turns a sound's stored values and the pad positions into one value per engine parameter and
 * queues the result into the engine. Base values are laid down first; then each moved axis
 * resolves its direction's targets, through override and mirror, into a shared sum per parameter
 * id. Sums are applied only when complete, so two pads pushing one parameter in opposite ways
 * cancel before any limit cuts in.
 */
#include "synths/pad_adjusted_params.h"

#include <algorithm>
#include <cmath>

namespace lr8::synths {

namespace {

// An override replaces the whole entry, mirror flag included. The result refers into `map` or
// `overrides`, and `pad` and `direction` must be valid array indexes.
const PadDirection& entryFor(const PadMap& map, const PadOverrides& overrides, int pad, int direction) {
    const auto found = overrides.find({pad, direction});
    return found != overrides.end() ? found->second : map.pads[pad][direction];
}

void addOffsets(std::map<std::string, double>& offsets, const std::vector<PadTarget>& targets, double weight) {
    for (const PadTarget& target : targets) offsets[target.param] += weight * target.amount;
}

}  // namespace

bool padsCentered(const PadPositions& pads) {
    return std::all_of(pads.begin(), pads.end(), [](const PadPosition& p) { return p.x == 0.0 && p.y == 0.0; });
}

std::vector<PadTarget> resolvedPadTargets(const PadMap& map, const PadOverrides& overrides, int pad, int direction) {
    const PadDirection& entry = entryFor(map, overrides, pad, direction);
    const bool mirrorable = direction == kPadLeft || direction == kPadDown;
    if (!(entry.mirror && mirrorable)) return entry.targets;
    const int opposite = direction == kPadLeft ? kPadRight : kPadUp;
    // The opposite entry is looked up through the overrides too, so overriding right also changes
    // a mirrored left. Its own mirror flag is not read.
    std::vector<PadTarget> targets = entryFor(map, overrides, pad, opposite).targets;
    for (PadTarget& target : targets) target.amount = -target.amount;
    return targets;
}

ParamValues padAdjustedParams(const std::vector<ParamInfo>& engineParams, const ParamValues& params, const PadMap& map,
                              const PadOverrides& overrides, const PadPositions& pads) {
    ParamValues result;
    for (const ParamInfo& info : engineParams) {
        const auto own = params.find(info.id);
        result[info.id] = own != params.end() ? own->second : info.defaultValue;
    }
    if (padsCentered(pads)) return result;

    std::map<std::string, double> offsets;
    for (int pad = 0; pad < kPadCount; ++pad) {
        const double x = std::clamp(pads[pad].x, -1.0, 1.0);
        const double y = std::clamp(pads[pad].y, -1.0, 1.0);
        // A NaN coordinate moves nothing (it would poison every target's sum).
        if (x != 0.0 && !std::isnan(x)) {
            // The direction already carries the sign, so the weight is the distance alone: x =
            // -0.5 on a left mirrored from a right amount of 0.4 adds 0.5 x -0.4 = -0.2.
            addOffsets(offsets, resolvedPadTargets(map, overrides, pad, x > 0 ? kPadRight : kPadLeft), std::fabs(x));
        }
        if (y != 0.0 && !std::isnan(y)) {
            addOffsets(offsets, resolvedPadTargets(map, overrides, pad, y > 0 ? kPadUp : kPadDown), std::fabs(y));
        }
    }
    for (const auto& [id, total] : offsets) {
        const auto info = std::find_if(engineParams.begin(), engineParams.end(),
                                       [&name = id](const ParamInfo& p) { return p.id == name; });
        // Targets naming a parameter the engine lacks are dropped, so the result holds the
        // engine's ids only.
        if (info != engineParams.end()) result[id] = info->constrain(result[id] + total);
    }
    return result;
}

void applySoundParams(SynthEngine& engine, const ParamValues& params, const PadMap& map, const PadOverrides& overrides,
                      const PadPositions& pads) {
    const ParamValues adjusted = padAdjustedParams(engine.paramTable(), params, map, overrides, pads);
    for (const auto& [id, value] : adjusted) engine.queueParam(id, value);
}

}  // namespace lr8::synths
