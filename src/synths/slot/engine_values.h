#pragma once

#include <algorithm>
#include <cmath>

namespace lr8::synths {

// The range is clamped before rounding, which gives the same result as
// rounding first while keeping lround away from values it cannot represent.

// Event velocity 0..1 to an engine velocity 1..127 (halves away from zero).
inline int noteVelocity(double value) { return static_cast<int>(std::lround(std::clamp(value * 127.0, 1.0, 127.0))); }

// Bend -1..1 to the 14-bit engine bend 0..16383, centre 8192.
inline int bendPosition(double bend) {
    return static_cast<int>(std::lround(std::clamp(bend * 8191.0 + 8192.0, 0.0, 16383.0)));
}

}  // namespace lr8::synths
