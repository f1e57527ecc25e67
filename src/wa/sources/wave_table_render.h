#pragma once

#include "wa/sources/periodic_wave.h"

namespace lr8::wa {

// x reduced modulo size into [0, size).
double wrapPhase(double x, double size);

// Reads the wave's tables at x, x + increment, ... for count frames into out,
// with the interpolation the step calls for, and returns the phase after the
// last frame (wrapped into [0, size)). The same samples on every processor:
// the wide (AVX2) reads do the very float operations of the baseline ones.
double renderWaveAtFixedStep(const PeriodicWave::WaveData& data, int mask, double x, float increment, float* out,
                             int count);

// Reads a glide: frame j reads the tables at tables + higherOffsets[j] and
// tables + lowerOffsets[j] (each followed by a copy of its first sample) at
// phases[j] in [0, mask + 1), linearly, and mixes in factors[j] of the lower
// one, with the float operations of a linear read at one pair of tables.
void readLinearAcrossTables(const float* tables, int mask, const double* phases, const int* higherOffsets,
                            const int* lowerOffsets, const float* factors, float* out, int count);

}  // namespace lr8::wa
