#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

// Small signal measurements shared by the millie tests.
namespace lr8::test::millie {

// Average frequency from the falling zero crossings (linearly interpolated)
// of samples[from..]; 0 when there are fewer than two crossings.
inline double fallingCrossingFrequency(const std::vector<float>& samples, double sampleRate,
                                       std::size_t from = 0) {
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (std::size_t i = std::max<std::size_t>(from, 1); i < samples.size(); ++i) {
        const double a = samples[i - 1], b = samples[i];
        if (a > 0.0 && b <= 0.0) {
            const double t = static_cast<double>(i - 1) + a / (a - b);
            if (crossings == 0) first = t;
            last = t;
            ++crossings;
        }
    }
    if (crossings < 2) return 0.0;
    return (crossings - 1) * sampleRate / (last - first);
}

inline double cents(double hz, double reference) { return 1200.0 * std::log2(hz / reference); }

inline float peak(const std::vector<float>& samples) {
    float p = 0.0f;
    for (float s : samples) p = std::max(p, std::fabs(s));
    return p;
}

inline bool allFinite(const std::vector<float>& samples) {
    return std::all_of(samples.begin(), samples.end(), [](float s) { return std::isfinite(s); });
}

}  // namespace lr8::test::millie
