#pragma once

#include <array>

#include "model/drum_lanes.h"

// EVOLVE's drum development: each position after the first of the range is a
// walk from the one before (hits added and removed by lane), then shaped by
// that position's energy and groove, with fills and crashes at phrase ends.
// Every choice is a hash of the seed, so a repeated run gives the same drums.
namespace lr8::chaos {

using DrumGrid = std::array<model::DrumLaneSteps, model::kDrumLaneCount>;

enum DrumLane : int { BD = 0, SD, LT, MT, HT, RS, HC, CH, OH, CY, RD };

int drumLaneHits(const DrumGrid& grid, int lane);
// Sets the lane up when it is not in use; the velocity is held to 0.1..1.
void addDrumHit(DrumGrid& grid, int lane, int step, double velocity);

// amount: the EVOLVE AMOUNT (5..100 in effect); pass: 1 for the first varied position.
DrumGrid drumGridVariation(const DrumGrid& source, const DrumGrid& grid, double amount, double seed, int pass);
// energy and groove -1..1; total: the number of varied positions.
DrumGrid drumGridShape(const DrumGrid& grid, const DrumGrid& source, double energy, double groove, double seed,
                       int pass, int total);

}  // namespace lr8::chaos
