#pragma once

#include <algorithm>
#include <cmath>

namespace lr8::synths {

// Small helpers the engines share.

// Decibels to an amplitude factor.
inline double dbToGain(double db) { return std::pow(10.0, db / 20.0); }

// Limits to [0, 1]; NaN counts as 0.
inline double clampUnit(double x) { return x > 0.0 ? (x < 1.0 ? x : 1.0) : 0.0; }

// A phase in cycles brought back into [0, 1).
inline double wrapPhase(double phase) { return phase - std::floor(phase); }

// Keys further than this from key 0 sound as this far: far outside hearing
// either way, and near enough that every frequency and phase increment an
// engine derives from the key stays finite.
inline constexpr double kFarthestKey = 1000.0;

// The note number (MIDI units, fractions allowed) an engine plays for a key.
inline double playableNote(double key) { return std::clamp(key, -kFarthestKey, kFarthestKey); }

}  // namespace lr8::synths
