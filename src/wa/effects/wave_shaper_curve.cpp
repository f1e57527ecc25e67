#include "wa/effects/wave_shaper_curve.h"

#include <algorithm>

namespace lr8::wa {

float curveValueAt(const float* curve, int length, float x) {
    const float last = static_cast<float>(length - 1);
    float v = (x + 1.0f) * last / 2.0f;
    // Written so that NaN lands on 0: converting it to int is undefined.
    if (!(v > 0.0f)) v = 0.0f;
    if (v > last) v = last;
    const int i1 = std::clamp(static_cast<int>(v), 0, length - 1);
    const int i2 = std::min(i1 + 1, length - 1);
    const float f = v - static_cast<float>(i1);
    return curve[i1] + f * (curve[i2] - curve[i1]);
}

void applyCurve(const float* curve, int length, const float* in, float* out, int count) {
    for (int i = 0; i < count; ++i) out[i] = curveValueAt(curve, length, in[i]);
}

}  // namespace lr8::wa
