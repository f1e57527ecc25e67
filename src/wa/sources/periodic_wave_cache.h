#pragma once

#include <memory>

#include "wa/sources/periodic_wave.h"

namespace lr8::wa {

// The one wave per (sample rate, type) of the whole process: built on first
// use, then kept and shared until the program ends. Safe to call from several
// threads at once; not for the audio thread (it may build the wave).
std::shared_ptr<const PeriodicWave> sharedPeriodicWave(float sampleRate, OscillatorType type);

}  // namespace lr8::wa
