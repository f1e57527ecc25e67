#pragma once

#include <cstdint>

namespace lr8::synths {

// The engines' white-noise source: a 32-bit linear congruential generator,
// cheap and identical on every platform, each instance with its own seed.
class EngineNoise {
public:
    explicit EngineNoise(std::uint32_t seed) : state_(seed) {}

    // Steps the state and returns a uniform value in [-1, 1).
    double next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_ >> 8) * (1.0 / 8388608.0) - 1.0;
    }

private:
    std::uint32_t state_;
};

}  // namespace lr8::synths
