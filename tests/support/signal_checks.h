#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

// Measurements the sound tests make on rendered samples.
namespace lr8::test::signal {

inline constexpr std::size_t kToEnd = std::numeric_limits<std::size_t>::max();

enum class Crossing { Rising, Falling };

// Average frequency from the zero crossings of one direction in
// samples[from..], each placed by linear interpolation; 0 when there are
// fewer than two of them.
inline double crossingFrequency(const std::vector<float>& samples, double sampleRate, std::size_t from = 0,
                                Crossing edge = Crossing::Rising) {
    // A falling crossing is a rising one of the negated signal.
    const double sign = edge == Crossing::Rising ? 1.0 : -1.0;
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (std::size_t i = std::max<std::size_t>(from, 1); i < samples.size(); ++i) {
        const double a = sign * samples[i - 1], b = sign * samples[i];
        if (a < 0.0 && b >= 0.0) {
            const double t = static_cast<double>(i - 1) + a / (a - b);
            if (crossings == 0) first = t;
            last = t;
            ++crossings;
        }
    }
    if (crossings < 2) return 0.0;
    return (crossings - 1) * sampleRate / (last - first);
}

// Distance of hz from reference in cents.
inline double cents(double hz, double reference) { return 1200.0 * std::log2(hz / reference); }

// Largest magnitude in samples[from..to).
inline float peak(const std::vector<float>& samples, std::size_t from = 0, std::size_t to = kToEnd) {
    to = std::min(to, samples.size());
    float p = 0.0f;
    for (std::size_t i = from; i < to; ++i) p = std::max(p, std::fabs(samples[i]));
    return p;
}

// Root mean square of samples[from..to).
inline double rms(const std::vector<float>& samples, std::size_t from = 0, std::size_t to = kToEnd) {
    to = std::min(to, samples.size());
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

// RMS of the difference from a reference against the reference's own RMS
// (1e-5 is -100 dB); both of the reference's length.
inline double relativeDifference(const std::vector<float>& reference, const std::vector<float>& rendered) {
    double error = 0.0, energy = 0.0;
    for (std::size_t i = 0; i < reference.size(); ++i) {
        const double d = static_cast<double>(rendered[i]) - reference[i];
        error += d * d;
        energy += static_cast<double>(reference[i]) * reference[i];
    }
    return std::sqrt(error / energy);
}

inline bool allFinite(const std::vector<float>& samples) {
    return std::all_of(samples.begin(), samples.end(), [](float s) { return std::isfinite(s); });
}

// The fundamental of a periodic signal from samples[from .. from + window),
// by the normalised square difference of the signal with itself: the first
// lag whose peak reaches 0.9 of the highest peak between the shortest and the
// longest period, refined by a parabola. 0 when no lag shows a period.
inline double fundamentalFrequency(const std::vector<float>& samples, double sampleRate, std::size_t from,
                                   std::size_t window, double lowestHz, double highestHz) {
    const auto shortest = static_cast<std::size_t>(sampleRate / highestHz);
    const auto longest = static_cast<std::size_t>(sampleRate / lowestHz);
    if (from + window + longest + 1 > samples.size() || shortest < 2) return 0.0;
    std::vector<double> nsdf(longest + 2, 0.0);
    for (std::size_t lag = shortest - 1; lag <= longest + 1; ++lag) {
        double product = 0.0, energy = 0.0;
        for (std::size_t i = from; i < from + window; ++i) {
            const double a = samples[i], b = samples[i + lag];
            product += a * b;
            energy += a * a + b * b;
        }
        nsdf[lag] = energy > 0.0 ? 2.0 * product / energy : 0.0;
    }
    double highest = 0.0;
    for (std::size_t lag = shortest; lag <= longest; ++lag) highest = std::max(highest, nsdf[lag]);
    if (highest < 0.5) return 0.0;
    for (std::size_t lag = shortest; lag <= longest; ++lag) {
        const bool peak = nsdf[lag] >= nsdf[lag - 1] && nsdf[lag] >= nsdf[lag + 1];
        if (peak && nsdf[lag] >= 0.9 * highest) {
            const double a = nsdf[lag - 1], b = nsdf[lag], c = nsdf[lag + 1];
            const double bend = a - 2.0 * b + c;
            const double shift = bend < 0.0 ? 0.5 * (a - c) / bend : 0.0;
            return sampleRate / (static_cast<double>(lag) + shift);
        }
    }
    return 0.0;
}

}  // namespace lr8::test::signal
