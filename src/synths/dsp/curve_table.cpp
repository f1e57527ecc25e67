/*
 * Reads a curve by clamping to its end points, bisecting for the enclosing segment and
 * interpolating inside it.
 */
#include "synths/dsp/curve_table.h"

#include <cmath>
#include <cstddef>

namespace lr8::synths {

double CurveTable::at(double x) const {
    const std::size_t n = xs.size() < ys.size() ? xs.size() : ys.size();
    if (n == 0) return 0.0;
    if (x <= xs[0]) return ys[0];
    if (x >= xs[n - 1]) return ys[n - 1];

    // Bisection for the first breakpoint whose x lies above the given x.
    std::size_t lo = 0;
    std::size_t hi = n - 1;
    while (hi - lo > 1) {
        const std::size_t mid = (lo + hi) / 2;
        if (xs[mid] > x) {
            hi = mid;
        } else {
            lo = mid;
        }
    }
    // For a numeric x, xs[lo] <= x < xs[hi] holds here, so x1 - x0 is above zero even where
    // breakpoints repeat.
    const double x0 = xs[lo], x1 = xs[hi];
    const double y0 = ys[lo], y1 = ys[hi];
    const double f = (x - x0) / (x1 - x0);
    // The logarithm needs both ends positive; other segments are read linearly.
    if (logInterp && y0 > 0.0 && y1 > 0.0) {
        const double l0 = std::log(y0);
        return std::exp(l0 + (std::log(y1) - l0) * f);
    }
    return y0 + (y1 - y0) * f;
}

}  // namespace lr8::synths
