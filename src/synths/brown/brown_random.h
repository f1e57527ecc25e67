#pragma once

#include <cstdint>

namespace lr8::synths {

// The brown core's random source: a 32-bit xorshift, one per use (LFO, noise)
// with its own seed so that each sequence repeats after a reset.
class BrownRandom {
public:
    explicit BrownRandom(std::uint32_t seed) : state_(seed) {}

    // Steps the state and returns a uniform value in [-1, 1).
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) * (1.0 / 4294967296.0) * 2.0 - 1.0;
    }

private:
    std::uint32_t state_;
};

}  // namespace lr8::synths
