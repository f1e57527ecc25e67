#pragma once

#include <functional>

namespace lr8::chaos {

// A draw source: each call returns the next double in [0, 1).
using Generator = std::function<double()>;

// Every seed of the twist engine hashes its purpose with this fourth value.
inline constexpr double kSeedSalt = 805381;

// Mulberry32 over a state shared by every copy of the returned object, so a
// copy handed to a helper advances the same sequence. The state is the seed's
// ToUint32; a state of 0 becomes 0x9E3779B9.
Generator makeMulberry32(double seed);

// A whole number in 0..2^32-1 derived from a seed and two purpose numbers:
// hash4(a, b, c, 805381) scaled to 32 bits.
double deriveSeed(double a, double b, double c);

}  // namespace lr8::chaos
