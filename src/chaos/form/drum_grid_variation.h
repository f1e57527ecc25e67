#pragma once

#include <array>

#include "model/drum_lanes.h"

// Drum grids varied pass by pass from a source grid: single hits added and
// removed by a per-lane table, then shaped by energy and groove with fills and
// crashes at phrase ends. Every choice is a hash of the seed.
namespace lr8::chaos {

using DrumGrid = std::array<model::DrumLaneSteps, model::kDrumLaneCount>;

// Hits of a lane; 0 when the lane is not used.
int drumLaneHits(const DrumGrid& grid, int lane);
// A hit at the step with the velocity held in 0.1..1; a lane not used is set
// up first (no hits, velocities 1).
void addDrumHit(DrumGrid& grid, int lane, int step, double velocity);

// One walk step on from `grid` (the previous pass) for pass 1, 2, ...: the
// source's downbeat kicks and snares stay, no lane thins below
// max(2, its source hits / 2). amount is the EVOLVE AMOUNT (acts as 5..100).
DrumGrid drumGridVariation(const DrumGrid& source, const DrumGrid& grid, double amount, double seed, int pass);

// The walked grid shaped for a pass by energy and groove (-1..1), with fills
// and crashes at the phrase ends of `total` passes.
DrumGrid drumGridShape(const DrumGrid& grid, const DrumGrid& source, double energy, double groove, double seed,
                       int pass, int total);

}  // namespace lr8::chaos
