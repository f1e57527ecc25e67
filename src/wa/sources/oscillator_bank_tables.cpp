/*
 * Prepares what an oscillator bank reads while playing and keeps recent results for reuse. The
 * constructor turns each frequency into a phase step and blends its two wave tables into one slice
 * of a shared sample array. The cache asks plays() for a match before it builds, and hands the
 * result out as shared, constant data.
 */
#include "wa/sources/oscillator_bank_tables.h"

#include <algorithm>
#include <cmath>

#include "wa/sources/periodic_wave_cache.h"

namespace lr8::wa {

OscillatorBankTables::OscillatorBankTables(float sampleRate, OscillatorType type, const std::vector<float>& frequencies)
    : wave_(sharedPeriodicWave(sampleRate, type)), frequencies_(frequencies) {
    const float nyquist = sampleRate / 2.0f;
    const float rateScale = wave_->rateScale();
    const std::size_t stride = static_cast<std::size_t>(wave_->size()) + 1;
    // Sized once, before the loop: each partial keeps raw pointers into this array, and a later
    // reallocation would leave them dangling.
    mixedSamples_.resize(stride * frequencies.size());
    partials_.reserve(frequencies.size());
    for (std::size_t p = 0; p < frequencies.size(); ++p) {
        float f = frequencies[p];
        // NaN is tested first because fmax and fmin drop a NaN operand, which would turn it into
        // -Nyquist.
        f = std::isnan(f) ? nyquist : std::fmin(std::fmax(f, -nyquist), nyquist);
        const float increment = f * rateScale;
        const PeriodicWave::WaveData tables = wave_->waveDataForFrequency(f);
        float* mixed = mixedSamples_.data() + p * stride;
        // Runs over the extra last sample too, so the mixed table also ends in a copy of its first
        // sample.
        for (std::size_t i = 0; i < stride; ++i) {
            mixed[i] = (1.0f - tables.factor) * tables.higher[i] + tables.factor * tables.lower[i];
        }
        partials_.push_back({increment,
                             static_cast<double>(f) * rateScale,
                             wave_->waveDataForIncrement(increment),
                             {mixed, mixed, 0.0f}});
    }
}

bool OscillatorBankTables::plays(float sampleRate, OscillatorType type, const std::vector<float>& frequencies) const {
    // Bit for bit: a NaN frequency matches no other bank's tables, which only costs a rebuild.
    return wave_->sampleRate() == sampleRate && wave_->type() == type && frequencies_ == frequencies;
}

std::shared_ptr<const OscillatorBankTables> OscillatorBankTableCache::tablesFor(float sampleRate, OscillatorType type,
                                                                                const std::vector<float>& frequencies) {
    auto found = std::find_if(kept_.begin(), kept_.end(),
                              [&](const auto& tables) { return tables->plays(sampleRate, type, frequencies); });
    std::shared_ptr<const OscillatorBankTables> tables;
    if (found != kept_.end()) {
        tables = *found;
        // Taken out here and appended below, a hit moves to the back, so the front is the least
        // recently used entry and the one evicted at 16. A bank still holding evicted tables keeps
        // them alive.
        kept_.erase(found);
    } else {
        tables = std::make_shared<const OscillatorBankTables>(sampleRate, type, frequencies);
        if (kept_.size() == kKept) kept_.erase(kept_.begin());
    }
    kept_.push_back(tables);
    return tables;
}

}  // namespace lr8::wa
