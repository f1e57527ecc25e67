/*
 * Builds band-limited wave tables for the basic oscillator shapes and picks the ones to read for a
 * pitch. The constructor fills one table per pitch range, three ranges to an octave, through an
 * inverse FFT of the shape's sine coefficients; higher ranges hold fewer partials. The lookups
 * turn a frequency or a phase step into a ratio to the lowest fundamental and return two
 * neighbouring tables with the factor to blend them.
 */
#include "wa/periodic_wave.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "wa/real_fft.h"

namespace lr8::wa {

namespace {

int tableSizeFor(float sampleRate) {
    if (sampleRate <= 24000.0f) return 2048;
    if (sampleRate <= 88200.0f) return 4096;
    return 16384;
}

}  // namespace

float sineCoefficient(OscillatorType type, int partial) {
    const bool odd = (partial & 1) != 0;
    const float p = 2.0f / (static_cast<float>(partial) * std::numbers::pi_v<float>);
    switch (type) {
        case OscillatorType::Sine: return partial == 1 ? 1.0f : 0.0f;
        case OscillatorType::Square: return odd ? 2.0f * p : 0.0f;
        case OscillatorType::Sawtooth: return odd ? p : -p;
        case OscillatorType::Triangle: {
            if (!odd) return 0.0f;
            const float magnitude = 2.0f * p * p;
            // The sign alternates over the odd partials: partial 1 gives about 0.811, partial 3
            // about -0.090 and partial 5 about 0.032.
            return ((partial - 1) / 2) % 2 == 0 ? magnitude : -magnitude;
        }
        default: return 0.0f;
    }
}

// The initialisers use earlier members, so the declaration order matters. At 48000 Hz the size is
// 4096, the lowest fundamental 24000 / 2048 = 11.71875 Hz, and there are 3 * 12 = 36 ranges.
PeriodicWave::PeriodicWave(float sampleRate, OscillatorType type)
    : sampleRate_(sampleRate),
      type_(type),
      size_(tableSizeFor(sampleRate)),
      lowestFundamental_((sampleRate / 2.0f) / static_cast<float>(size_ / 2)),
      rateScale_(static_cast<float>(size_) / sampleRate),
      ratioPerIncrement_(1.0f / (rateScale_ * lowestFundamental_)),
      numberOfRanges_(static_cast<int>(3.0 * std::log2(static_cast<double>(size_)) + 0.5)),
      tables_(static_cast<std::size_t>(numberOfRanges_) * stride(), 0.0f) {
    buildTables();
}

int PeriodicWave::partialsInRange(int range) const {
    // With a halfSize() of 2048, range 3 keeps 1024 partials. Range 0 would get 2048 and is held
    // to 2047, the last index buildTables() clears and may fill.
    const float partials = static_cast<float>(halfSize()) * std::exp2(-static_cast<float>(range) / 3.0f);
    return std::min(static_cast<int>(partials), halfSize() - 1);
}

void PeriodicWave::buildTables() {
    RealFft fft(static_cast<unsigned>(size_));
    const float n = static_cast<float>(size_);
    for (int range = 0; range < numberOfRanges_; ++range) {
        std::fill_n(fft.realData(), halfSize(), 0.0f);
        std::fill_n(fft.imagData(), halfSize(), 0.0f);
        const int partials = partialsInRange(range);
        for (int partial = 1; partial <= partials; ++partial) {
            fft.imagData()[partial] = -n * sineCoefficient(type_, partial);
        }
        float* samples = tables_.data() + static_cast<std::size_t>(range) * stride();
        fft.inverse(samples);
        // The first sample is repeated at the end, so that reading the neighbour of the last one
        // needs no wrap.
        samples[size_] = samples[0];
    }

    // One scale for every table, so that the richest peaks at exactly +-1
    // and the thinner ones keep the same loudness.
    const float* richest = table(0);
    float peak = 0.0f;
    for (int i = 0; i < size_; ++i) peak = std::max(peak, std::fabs(richest[i]));
    // An all-zero table has no peak to divide by, and a finite scale leaves it at zero.
    const float scale = peak == 0.0f ? 0.5f : 1.0f / peak;
    for (float& sample : tables_) sample *= scale;
}

PeriodicWave::WaveData PeriodicWave::waveDataForFrequency(float frequency) const {
    const float magnitude = std::fabs(frequency);
    // A frequency of 0 is treated as an octave below the lowest fundamental, which keeps the
    // logarithm finite.
    return waveDataForRatio(magnitude == 0.0f ? 0.5f : magnitude / lowestFundamental_);
}

PeriodicWave::WaveData PeriodicWave::waveDataForIncrement(float increment) const {
    const float magnitude = std::fabs(increment);
    return waveDataForRatio(magnitude == 0.0f ? 0.5f : magnitude * ratioPerIncrement_);
}

PeriodicWave::WaveData PeriodicWave::waveDataForRatio(float ratio) const {
    const float lastRange = static_cast<float>(numberOfRanges_ - 1);
    // max(0, x) first, so that a NaN frequency reads the richest tables.
    const float pitchRange = std::min(std::max(0.0f, 1.0f + 1200.0f * std::log2(ratio) / kCentsPerRange), lastRange);
    // Higher and lower refer to the partials held, not the index: a pitchRange of 4.25 returns
    // table 5, then the richer table 4, with factor 0.25. At the last range both are the same
    // table and the factor is 0.
    const int higherRange = static_cast<int>(pitchRange);
    const int lowerRange = std::min(higherRange + 1, numberOfRanges_ - 1);
    return {table(lowerRange), table(higherRange), pitchRange - static_cast<float>(higherRange)};
}

}  // namespace lr8::wa
