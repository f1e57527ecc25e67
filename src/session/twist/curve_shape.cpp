/*
 * Fills a range of a sixteen-point curve from a named shape.
 */
#include "session/twist/curve_shape.h"

#include <cmath>
#include <cstddef>

#include "json/ecma_math.h"

namespace lr8::app {

using json::mathMax;
using json::mathMin;

void shapeCurve(std::array<double, 16>& values, const std::string& shape, int lo, int hi) {
    for (int i = 1; i <= 16; ++i) {
        if (i < lo || i > hi) continue;
        double v = 50;
        if (i > lo && hi - lo > 0) {
            const double c = static_cast<double>(i - lo) / (hi - lo);
            if (shape == "rise") v = 50 + 50 * c;
            if (shape == "fall") v = 50 - 50 * c;
            if (shape == "arch") v = 50 + 50 * std::sin(c * 3.14159265358979);
        }
        // For "rise" over 1..4, position 2 has c = 1/3 and v = 66.7; 66.7 / 5 + 0.5 floors to 13,
        // which gives 65.
        values[static_cast<std::size_t>(i - 1)] = mathMax(0, mathMin(100, 5 * std::floor(v / 5 + 0.5)));
    }
}

}  // namespace lr8::app
