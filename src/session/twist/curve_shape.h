#pragma once

#include <array>
#include <string>

namespace lr8::app {

// The ENERGY / GROOVE presets "rise", "fall" and "arch" (any other: flat at
// 50) over positions lo..hi, in steps of 5; other positions stay.
void shapeCurve(std::array<double, 16>& values, const std::string& shape, int lo, int hi);

}  // namespace lr8::app
