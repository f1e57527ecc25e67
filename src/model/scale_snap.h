#pragma once

#include <vector>

namespace lr8::model {

// The interval list of scale n, or null when n is not a whole number or names
// no scale (0, chromatic, has none).
const std::vector<int>* findScale(double n);

// The nearest pitch whose pitch class is in scale n, looking below before
// above at each distance, so a pitch halfway between goes down. A pitch that
// is not whole, or a scale that findScale does not know, gives p unchanged.
double snapToScale(double p, double n);

// True when x is neither 0 nor NaN.
bool isNonZero(double x);

}  // namespace lr8::model
