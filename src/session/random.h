#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace lr8 {

// The application's unseeded random source: xorshift128+ whose two state words
// come from one 64-bit seed through single SplitMix64 steps. Not locked: every
// draw happens under the application object's lock.
class Random {
public:
    // Seeds from two 32-bit words of the operating system's random device.
    Random();
    // Seeds from the two words as the random device would give them.
    Random(std::uint32_t w1, std::uint32_t w2);

    // A double in [0, 1) with 53 random bits.
    double next();

    std::uint64_t s0 = 0;
    std::uint64_t s1 = 0;

private:
    void seed(std::uint64_t value);
};

// A function drawing from the generator (a new one seeded from the random
// device by default); copies of the function share that generator and so
// continue one sequence.
std::function<double()> makeRandomFunction(std::shared_ptr<Random> generator = std::make_shared<Random>());

}  // namespace lr8
