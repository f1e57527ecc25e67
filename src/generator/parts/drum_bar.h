#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/drum_lanes.h"

namespace lr8::app {

// One drum lane of one bar: sixteen on flags and their velocities.
struct DrumBarLane {
    std::array<std::uint8_t, 16> on{};
    std::array<double, 16> velocity = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
};

// The eleven drum lanes of one bar in the pattern's lane order (BD .. RD);
// a fresh bar has every step off at velocity 1.0.
struct DrumBar {
    std::array<DrumBarLane, model::kDrumLaneCount> lanes{};
};

using DrumBars = std::vector<DrumBar>;
using LaneIds = std::vector<const char*>;

// The kit lanes the "drums" part plays and the rest, which "perc" plays.
inline const LaneIds kKitLanes = {"BD", "SD", "CH", "OH"};
inline const LaneIds kPercLanes = {"LT", "MT", "HT", "RS", "HC", "CY", "RD"};

// The lane's index in the lane order, -1 for an unknown id.
int laneIndexByName(const std::string& id);

// Step s (0..15) of the lane switched on with velocity v, rounded half up to
// thousandths and held to 0.2..1; returns that velocity. Any other step, or
// an unknown lane, sets nothing and returns 0.
double setDrumHit(DrumBar& bar, const std::string& lane, double s, double v);

// Some listed lane has a step on in bar `bar` (false for a bar not in the list).
bool laneHasHits(const DrumBars& bars, int bar, const LaneIds& lanes);

}  // namespace lr8::app
