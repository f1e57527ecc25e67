/*
 * Checks how calibration text becomes numbers and how a comma-separated list of name=value entries
 * is applied to a BobbyCalibration, including entries that have to be ignored.
 */
#include "synths/bobby/bobby_calibration.h"

#include <gtest/gtest.h>

namespace lr8::synths {
namespace {

TEST(BobbyCalibration, ValuesAreReadAsTheirLeadingDecimalNumber) {
    struct Case {
        const char* text;
        double value;
    };
    // An exponent needs digits, so "1e" stays 1, while "+.5e-1" is 0.5 x 0.1; "0x10" stops at the
    // x and leaves 0.
    const Case cases[] = {
        {"2.06", 2.06},  {"  -1e3x", -1000.0}, {"+.5e-1", 0.05}, {"7.", 7.0},     {"1e", 1.0},
        {"12abc", 12.0}, {"abc", 0.0},         {"", 0.0},        {".", 0.0},      {"-", 0.0},
        {"0x10", 0.0},   {"inf", 0.0},         {"nan", 0.0},     {"3e+2", 300.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(leadingDecimal(c.text), c.value);
    }
}

// The last entry is a good one, which shows that the bad ones before it do not end the parsing.
TEST(BobbyCalibration, OverridesSetNamedConstantsAndSkipMalformedEntries) {
    BobbyCalibration cal;
    cal.applyOverrides("outLp=0,decScale=1.2,unknown=4,,=2,noEquals,OutGain=3,mixKnee=x,cho3Hp=80");
    EXPECT_EQ(cal.outLp, 0.0);
    EXPECT_EQ(cal.decScale, 1.2);
    EXPECT_EQ(cal.mixKnee, 0.0);  // no number counts as 0
    EXPECT_EQ(cal.cho3Hp, 80.0);
    EXPECT_EQ(cal.outGain, 1.03);  // names are case sensitive
    EXPECT_TRUE(cal.set("f3Top", 40000.0));
    EXPECT_EQ(cal.f3Top, 40000.0);
    EXPECT_FALSE(cal.set("f3top", 1.0));
}

// The first sign splits the entry, and "2=3" then reads as its leading number, 2.
TEST(BobbyCalibration, ValueMayContainFurtherEqualsSigns) {
    BobbyCalibration cal;
    cal.applyOverrides("relScale=2=3");
    EXPECT_EQ(cal.relScale, 2.0);
}

}  // namespace
}  // namespace lr8::synths
