#include "synths/dsp/double_pair.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace lr8::synths {
namespace {

// The pair tanh must round exactly as the scalar one in both lanes, whether
// both lanes take the exponential branch together or either falls back.
TEST(DoublePair, TanhOfEachLaneIsTheScalarTanhBitForBit) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double values[] = {0.0,   -0.0,  1e-300, 0.03,  0.0625, -0.0625, 0.0626, 0.2475, -0.2475, 0.5,
                             1.0,   -1.7,  3.3,    10.0,  19.1,   -19.1,   19.2,   40.0,   inf,     -inf,
                             nan,   0.1,   -0.9,   2e-8,  7.77,   -12.5,   0.25,   0.99,   -0.06,   5e-5};
    for (double a : values) {
        for (double b : values) {
            const DoublePair r = fastTanh(DoublePair{a, b});
            const double expected[2] = {fastTanh(a), fastTanh(b)};
            for (int j = 0; j < 2; ++j) {
                if (std::isnan(expected[j])) {
                    EXPECT_TRUE(std::isnan(r[j])) << a << " " << b;
                } else {
                    EXPECT_EQ(std::bit_cast<std::uint64_t>(r[j]), std::bit_cast<std::uint64_t>(expected[j]))
                        << a << " " << b << " lane " << j;
                }
            }
        }
    }
}

}  // namespace
}  // namespace lr8::synths
