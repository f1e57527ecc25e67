/*
 * Looks up or builds the wave under one process-wide mutex, so a second caller with the same key
 * waits for the first build, then shares its result.
 */
#include "wa/sources/periodic_wave_cache.h"

#include <map>
#include <mutex>
#include <utility>

namespace lr8::wa {

std::shared_ptr<const PeriodicWave> sharedPeriodicWave(float sampleRate, OscillatorType type) {
    static std::mutex mutex;
    // Ordered by sample rate, then type.
    static std::map<std::pair<float, OscillatorType>, std::shared_ptr<const PeriodicWave>> waves;

    std::lock_guard lock(mutex);
    auto& wave = waves[{sampleRate, type}];
    if (!wave) wave = std::make_shared<const PeriodicWave>(sampleRate, type);
    return wave;
}

}  // namespace lr8::wa
