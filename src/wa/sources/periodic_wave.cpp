/*
 * Builds the band-limited tables of a waveform by inverse FFT and picks the pair to blend for a
 * given pitch. The constructor derives every size and ratio from the sample rate, then fills and
 * normalises the tables, which stay unchanged from then on. Lookups by frequency and by phase step
 * both reduce to a ratio to the lowest fundamental, whose logarithm gives a fractional table
 * index. The batch lookup repeats that arithmetic four steps at a time and returns offsets instead
 * of pointers.
 */
#include "wa/sources/periodic_wave.h"

#include <immintrin.h>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "wa/vector/real_fft.h"

namespace lr8::wa {

namespace {

// Each size is a power of two, so that readers can wrap an index with size - 1 as a mask.
int tableSizeFor(float sampleRate) {
    if (sampleRate <= 24000.0f) return 2048;
    if (sampleRate <= 88200.0f) return 4096;
    return 16384;
}

// log2 of four positive, finite, normal floats, rounded from double
// precision (so nearly always the correctly rounded value): the exponent
// plus a series in s = (m - 1) / (m + 1) for the mantissa m, taken into
// [sqrt(1/2), sqrt(2)) so that s^2 < 0.03 and five terms leave an error far
// below a float's last place.
__m128d log2OfMantissas(__m128d m) {
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d s = _mm_div_pd(_mm_sub_pd(m, one), _mm_add_pd(m, one));
    const __m128d s2 = _mm_mul_pd(s, s);
    // ln(m) = 2 s (1 + s^2 / 3 + s^4 / 5 + s^6 / 7 + s^8 / 9 + s^10 / 11)
    __m128d series = _mm_set1_pd(1.0 / 11.0);
    // Horner's scheme, from the highest power of s^2 down to the constant term.
    for (double c : {1.0 / 9.0, 1.0 / 7.0, 1.0 / 5.0, 1.0 / 3.0, 1.0}) {
        series = _mm_add_pd(_mm_mul_pd(series, s2), _mm_set1_pd(c));
    }
    return _mm_mul_pd(_mm_mul_pd(s, series), _mm_set1_pd(2.0 * std::numbers::log2e));
}

// For x = 12, that is 1.5 * 2^3, the mantissa 1.5 exceeds sqrt(2), so it becomes 0.75 and the
// exponent 4: 4 + log2(0.75) = 3.585. The input must be positive, since the shift would carry a
// sign bit into the exponent.
__m128 log2Four(__m128 x) {
    const __m128i bits = _mm_castps_si128(x);
    __m128i exponent = _mm_sub_epi32(_mm_srli_epi32(bits, 23), _mm_set1_epi32(127));
    __m128 m =
        _mm_castsi128_ps(_mm_or_si128(_mm_and_si128(bits, _mm_set1_epi32(0x007fffff)), _mm_set1_epi32(0x3f800000)));
    const __m128 high = _mm_cmpgt_ps(m, _mm_set1_ps(std::numbers::sqrt2_v<float>));
    m = _mm_or_ps(_mm_and_ps(high, _mm_mul_ps(m, _mm_set1_ps(0.5f))), _mm_andnot_ps(high, m));
    exponent = _mm_sub_epi32(exponent, _mm_castps_si128(high));  // high is all ones: -(-1)
    // A register holds two doubles, so the lower and upper pairs are computed separately and
    // joined at the end.
    const __m128d low2 = _mm_add_pd(_mm_cvtepi32_pd(exponent), log2OfMantissas(_mm_cvtps_pd(m)));
    const __m128d high2 = _mm_add_pd(_mm_cvtepi32_pd(_mm_unpackhi_epi64(exponent, exponent)),
                                     log2OfMantissas(_mm_cvtps_pd(_mm_movehl_ps(m, m))));
    return _mm_movelh_ps(_mm_cvtpd_ps(low2), _mm_cvtpd_ps(high2));
}

}  // namespace

// Square partials are 4 / (n pi) for odd n, sawtooth 2 / (n pi) with alternating sign, and
// triangle 8 / (n pi)^2 for odd n, positive for 1, 5, 9 and negative for 3, 7, 11.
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
            return ((partial - 1) / 2) % 2 == 0 ? magnitude : -magnitude;
        }
        default: return 0.0f;
    }
}

// The initialisers build on one another, so the members must stay declared in this order. At 48000
// Hz the size is 4096, the lowest fundamental 24000 / 2048 = 11.71875 Hz, and there are 3 * 12 =
// 36 ranges.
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

// Three ranges halve the count: with 4096 samples, range 3 holds 1024 partials. Range 0 would give
// 2048 but is capped at 2047, the last index of the FFT arrays. Range 33 holds the fundamental
// alone, and ranges 34 and 35 round down to no partials and are silent.
int PeriodicWave::partialsInRange(int range) const {
    const float partials = static_cast<float>(halfSize()) * std::exp2(-static_cast<float>(range) / 3.0f);
    return std::min(static_cast<int>(partials), halfSize() - 1);
}

void PeriodicWave::buildTables() {
    RealFft fft(static_cast<unsigned>(size_));
    const float n = static_cast<float>(size_);
    for (int range = 0; range < numberOfRanges_; ++range) {
        // Cleared for every range, because each table holds no more partials than the one before
        // and would otherwise inherit its upper ones.
        std::fill_n(fft.realData(), halfSize(), 0.0f);
        std::fill_n(fft.imagData(), halfSize(), 0.0f);
        const int partials = partialsInRange(range);
        for (int partial = 1; partial <= partials; ++partial) {
            fft.imagData()[partial] = -n * sineCoefficient(type_, partial);
        }
        float* samples = tables_.data() + static_cast<std::size_t>(range) * stride();
        fft.inverse(samples);
        samples[size_] = samples[0];
    }

    // One scale for every table, so that the richest peaks at exactly +-1
    // and the thinner ones keep the same loudness.
    const float* richest = table(0);
    float peak = 0.0f;
    for (int i = 0; i < size_; ++i) peak = std::max(peak, std::fabs(richest[i]));
    // An unknown type gives all-zero tables; the fixed 0.5 avoids dividing by zero. The loop below
    // also scales the copied end samples, so they stay equal to the first ones.
    const float scale = peak == 0.0f ? 0.5f : 1.0f / peak;
    for (float& sample : tables_) sample *= scale;
}

PeriodicWave::WaveData PeriodicWave::waveDataForFrequency(float frequency) const {
    const float magnitude = std::fabs(frequency);
    // Zero has no finite logarithm. A ratio of 0.5 gives 1 - 3 = -2, which is clamped to range 0.
    return waveDataForRatio(magnitude == 0.0f ? 0.5f : magnitude / lowestFundamental_);
}

PeriodicWave::WaveData PeriodicWave::waveDataForIncrement(float increment) const {
    const float magnitude = std::fabs(increment);
    return waveDataForRatio(magnitude == 0.0f ? 0.5f : magnitude * ratioPerIncrement_);
}

// 440 Hz at 48000 Hz has the ratio 37.55, so pitchRange is 1 + 3 * 5.231 = 16.69: table 16 mixed
// with 0.69 of table 17. The added 1 prevents aliasing: table 16 stops at partial 50, or 22000 Hz,
// while table 15 would reach partial 64, or 28160 Hz.
PeriodicWave::WaveData PeriodicWave::waveDataForRatio(float ratio) const {
    const float lastRange = static_cast<float>(numberOfRanges_ - 1);
    // max(0, x) first, so that a NaN frequency reads the richest tables.
    const float pitchRange = std::min(std::max(0.0f, 1.0f + 1200.0f * std::log2(ratio) / kCentsPerRange), lastRange);
    const int higherRange = static_cast<int>(pitchRange);
    // At the last range both pointers name the same table and the factor is 0, so no index runs
    // past the end.
    const int lowerRange = std::min(higherRange + 1, numberOfRanges_ - 1);
    return {table(lowerRange), table(higherRange), pitchRange - static_cast<float>(higherRange)};
}

void PeriodicWave::tablesForSteps(const float* steps, int count, int* higherOffsets, int* lowerOffsets,
                                  float* factors) const {
    const __m128 lastRange = _mm_set1_ps(static_cast<float>(numberOfRanges_ - 1));
    // The largest offset is 41 * 16385 = 671785, for the 16384-sample tables.
    const __m128 stride = _mm_set1_ps(static_cast<float>(this->stride()));
    const __m128 magnitudeBits = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    int j = 0;
    for (; j + 4 <= count; j += 4) {
        const __m128 ratio =
            _mm_mul_ps(_mm_and_ps(_mm_loadu_ps(steps + j), magnitudeBits), _mm_set1_ps(ratioPerIncrement_));
        // The very float operations waveDataForRatio does after the logarithm.
        const __m128 cents = _mm_mul_ps(_mm_set1_ps(1200.0f), log2Four(ratio));
        __m128 range = _mm_add_ps(_mm_set1_ps(1.0f), _mm_div_ps(cents, _mm_set1_ps(kCentsPerRange)));
        range = _mm_min_ps(_mm_max_ps(range, _mm_setzero_ps()), lastRange);
        // Truncation equals rounding down here, as the clamp above has removed negative values.
        const __m128 higher = _mm_cvtepi32_ps(_mm_cvttps_epi32(range));
        const __m128 lower = _mm_min_ps(_mm_add_ps(higher, _mm_set1_ps(1.0f)), lastRange);
        // Offsets below 2^24 are exact as floats.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(higherOffsets + j), _mm_cvtps_epi32(_mm_mul_ps(higher, stride)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(lowerOffsets + j), _mm_cvtps_epi32(_mm_mul_ps(lower, stride)));
        _mm_storeu_ps(factors + j, _mm_sub_ps(range, higher));
    }
    // The last one to three steps go through the scalar lookup, and its pointers become offsets
    // from the start of the table data.
    for (; j < count; ++j) {
        const WaveData data = waveDataForIncrement(steps[j]);
        higherOffsets[j] = static_cast<int>(data.higher - tables_.data());
        lowerOffsets[j] = static_cast<int>(data.lower - tables_.data());
        factors[j] = data.factor;
    }
}

}  // namespace lr8::wa
