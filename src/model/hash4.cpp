/*
 * Mixes four numbers, one after another, into a 32-bit state and scales it to a fraction.
 */
#include "model/hash4.h"

#include <cstdint>

#include "json/number_text.h"

namespace lr8::model {

double hash4(double a, double b, double c, double d) {
    std::uint32_t h = 0x811C9DC5u;
    for (double value : {a, b, c, d}) {
        const std::uint32_t x = json::toUint32(value) + 0x9E3779B9u;
        std::uint32_t k = (x ^ h) * 0x85EBCA6Bu;
        k ^= k >> 13;
        h = k * 0xC2B2AE35u;
        h ^= h >> 16;
    }
    // h is at most 2^32 - 1, so the quotient stays below 1.
    return h / 4294967296.0;
}

}  // namespace lr8::model
