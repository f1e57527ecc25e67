#pragma once

#include <vector>

namespace lr8::synths {

// A measured response curve of a synth engine: breakpoints (rising x values
// with their y values), read with linear interpolation or, for curves that
// describe times and frequencies, interpolation of ln y.
struct CurveTable {
    std::vector<double> xs;
    std::vector<double> ys;
    bool logInterp = false;

    // Holds the end values outside the x range; an empty table reads as 0.
    double at(double x) const;
};

}  // namespace lr8::synths
