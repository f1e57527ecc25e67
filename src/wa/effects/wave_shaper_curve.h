#pragma once

namespace lr8::wa {

// The shaping curve read at input x: x in -1..1 spans the curve's points
// linearly, with linear interpolation between points; inputs beyond +-1 (and
// NaN, which reads the first point) are clamped to the curve's ends.
float curveValueAt(const float* curve, int length, float x);

// out[i] = curveValueAt(curve, length, in[i]); in and out may be the same.
void applyCurve(const float* curve, int length, const float* in, float* out, int count);

}  // namespace lr8::wa
