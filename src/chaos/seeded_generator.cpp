/*
 * Supplies repeatable random draws: deriveSeed hashes its numbers into a seed, and makeMulberry32
 * turns a seed into a function that advances its own counter.
 */
#include "chaos/seeded_generator.h"

#include <cmath>
#include <cstdint>
#include <memory>

#include "json/number_text.h"
#include "model/hash4.h"

namespace lr8::chaos {

Generator makeMulberry32(double seed) {
    std::uint32_t start = json::toUint32(seed);
    if (start == 0) start = 0x9E3779B9u;
    auto state = std::make_shared<std::uint32_t>(start);
    return [state]() {
        std::uint32_t s = *state += 0x6D2B79F5u;
        // The mixing relies on unsigned products wrapping at 2^32.
        std::uint32_t t = (s ^ (s >> 15)) * (s | 1u);
        t ^= t + (t ^ (t >> 7)) * (t | 61u);
        return static_cast<double>(t ^ (t >> 14)) / 4294967296.0;
    };
}

double deriveSeed(double a, double b, double c) {
    return json::toUint32(std::floor(model::hash4(a, b, c, kSeedSalt) * 4294967296.0));
}

}  // namespace lr8::chaos
