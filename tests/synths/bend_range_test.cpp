#include "synths/bend_range.h"

#include <gtest/gtest.h>

#include <limits>

namespace lr8::synths {
namespace {

TEST(BendRange, EachEngineBendsByItsOwnKnobAsItPlaysIt) {
    struct Case {
        const char* engine;
        ParamValues params;
        double down, up;  // semitones
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"bobby", {}, 2, 2},                   // its default knob, 1/6
        {"bobby", {{"bend_dco", 0.3}}, 4, 4},  // 3.6 played as whole semitones
        {"brown", {}, 12 * double{0.1667f}, 12 * double{0.1667f}},
        {"brown", {{"bend_dco", 0.3}}, 3.6, 3.6},
        {"millie", {}, 5, 5},                        // its default "bend_range" 0.1
        {"millie", {{"bend_range", 0.26}}, 12, 12},  // the nearest choice, 0.25
        {"millie", {{"bend_range", 1.0}}, 48, 36},   // an upward bend stops at 36
        {"millie", {{"bend_range", nan}}, 5, 5},     // not a number: the default
        {"millie", {{"bend_dco", 1.0}}, 5, 5},       // another engine's knob
        {"none", {{"bend_range", 1.0}}, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.engine);
        const BendRange range = bendRangeOf(c.engine, c.params);
        EXPECT_NEAR(range.down, c.down, 1e-9);
        EXPECT_NEAR(range.up, c.up, 1e-9);
        EXPECT_NEAR(range.centsAt(-0.5), -50 * c.down, 1e-9);
        EXPECT_NEAR(range.centsAt(1), 100 * c.up, 1e-9);
    }
}

}  // namespace
}  // namespace lr8::synths
