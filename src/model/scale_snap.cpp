/*
 * Looks up a scale's interval list and moves a pitch to the nearest note of that scale, testing
 * distances of 0 to 11 semitones.
 */
#include "model/scale_snap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "model/scales.h"

namespace lr8::model {

const std::vector<int>* findScale(double n) {
    // NaN fails the trunc comparison, and the size limit keeps the cast to int32 in range.
    if (!(std::trunc(n) == n) || std::fabs(n) > 1e9) return nullptr;
    const auto& scales = model::scaleIntervals();
    auto it = scales.find(static_cast<std::int32_t>(n));
    return it == scales.end() ? nullptr : &it->second;
}

double snapToScale(double p, double n) {
    const std::vector<int>* scale = findScale(n);
    if (!scale) return p;
    const auto inScale = [scale](double q) {
        // The second remainder brings negative pitches into 0 to 12: -1 gives 11.
        const double pitchClass = std::fmod(std::fmod(q, 12.0) + 12.0, 12.0);
        return std::trunc(pitchClass) == pitchClass &&
               std::find(scale->begin(), scale->end(), static_cast<int>(pitchClass)) != scale->end();
    };
    for (int i = 0; i < 12; ++i) {
        if (inScale(p - i)) return p - i;
        if (inScale(p + i)) return p + i;
    }
    return p;
}

bool isNonZero(double x) { return x != 0 && !std::isnan(x); }

}  // namespace lr8::model
