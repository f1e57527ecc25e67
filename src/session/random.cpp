/*
 * Spreads a 64-bit seed over two state words and draws doubles from them. Each draw advances the
 * state.
 */
#include "session/random.h"

#include <random>

namespace lr8 {

namespace {

std::uint64_t splitMix(std::uint64_t x) {
    std::uint64_t z = x + 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

}  // namespace

Random::Random() {
    // Separate statements fix the order of the two draws; inside one expression it would be
    // unspecified.
    std::random_device device;
    const std::uint32_t w1 = device();
    const std::uint32_t w2 = device();
    seed((static_cast<std::uint64_t>(w1) << 32) | w2);
}

Random::Random(std::uint32_t w1, std::uint32_t w2) { seed((static_cast<std::uint64_t>(w1) << 32) | w2); }

void Random::seed(std::uint64_t value) {
    s0 = splitMix(value);
    s1 = splitMix(s0 ^ 0xd1b54a32d192ed03ULL);
    // An all-zero state would stay zero, and every draw would return 0.
    if (s0 == 0 && s1 == 0) s1 = 1;
}

double Random::next() {
    std::uint64_t a = s0;
    const std::uint64_t b = s1;
    s0 = b;
    a ^= a << 23;
    s1 = a ^ b ^ (a >> 17) ^ (b >> 26);
    // Dropping 11 of 64 bits leaves 53, which a double holds exactly, so the result stays below 1.
    return static_cast<double>((s1 + b) >> 11) * 0x1.0p-53;
}

std::function<double()> makeRandomFunction(std::shared_ptr<Random> generator) {
    return [generator] { return generator->next(); };
}

}  // namespace lr8
