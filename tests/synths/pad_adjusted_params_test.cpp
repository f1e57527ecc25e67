/*
 * Checks how pad positions shift a sound's parameter values and how the result reaches an engine.
 * The fixture keeps the inputs as members: a parameter table, a pad map, the sound's own values,
 * its overrides and the pad positions. A test changes some of them and then calls adjusted(),
 * which works out a fresh result from their current state, so a later change needs another call.
 * The padsCentered and applySoundParams tests build their own inputs.
 */
#include "synths/pad_adjusted_params.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/logging_engine.h"

namespace lr8::synths {
namespace {

// A small engine table and pad map shaped like a real engine's.
class PadAdjustedParamsTest : public ::testing::Test {
protected:
    // The sound names only vcf_freq, so the other three parameters start from their table
    // defaults. On pad 0, left and down have no targets of their own and take right's and up's
    // with the sign reversed.
    PadAdjustedParamsTest() {
        map.engine = "test";
        map.pads[0][kPadRight].targets = {{"vcf_freq", 0.3}, {"vcf_env", 0.1}};
        map.pads[0][kPadLeft].mirror = true;
        map.pads[0][kPadUp].targets = {{"vcf_env", 0.15}, {"missing", 0.5}};
        map.pads[0][kPadDown].mirror = true;
        map.pads[1][kPadUp].targets = {{"chorus_mode", 0.67}};
        map.pads[1][kPadRight].targets = {{"dly_on", 1.0}};
        params = {{"vcf_freq", 0.5}};
    }

    ParamValues adjusted() const { return padAdjustedParams(table, params, map, overrides, pads); }

    const std::vector<ParamInfo> table{
        ParamInfo::continuous("vcf_freq", "VCF", "Freq", 1, 0.7),
        ParamInfo::continuous("vcf_env", "VCF", "Env", 2, 0.4),
        ParamInfo::choice("chorus_mode", "FX", "Mode", 3, 0.0, {"Off", "I", "II", "I+II"},
                          {0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0}),
        ParamInfo::toggle("dly_on", "DELAY", "On", -2, 0.0),
    };
    PadMap map;
    PadOverrides overrides;
    PadPositions pads{};
    ParamValues params;
};

TEST_F(PadAdjustedParamsTest, CentredPadsGiveTheSoundsValuesElseDefaults) {
    EXPECT_EQ(adjusted(), (ParamValues{{"chorus_mode", 0.0}, {"dly_on", 0.0}, {"vcf_env", 0.4}, {"vcf_freq", 0.5}}));
}

TEST_F(PadAdjustedParamsTest, PadOffsetsFollowDirectionAndMirror) {
    struct Case {
        PadPosition tone;
        double freq;
        double env;
    };
    // An offset is the target's amount times the push. At {0.5, 0.5} vcf_freq is 0.5 + 0.5 * 0.3 =
    // 0.65, while vcf_env adds half of right's 0.1 and half of up's 0.15 to 0.4.
    const Case cases[] = {
        {{1.0, 0.0}, 0.8, 0.5},
        {{-1.0, 0.0}, 0.2, 0.3},                 // left mirrors right
        {{0.5, 0.5}, 0.65, 0.4 + 0.05 + 0.075},  // summed over both axes
        {{0.0, -1.0}, 0.5, 0.25},                // down mirrors up
        {{3.0, 0.0}, 0.8, 0.5},                  // clamped to the pad's range
    };
    for (const Case& c : cases) {
        pads[0] = c.tone;
        const ParamValues result = adjusted();
        EXPECT_NEAR(result.at("vcf_freq"), c.freq, 1e-12) << c.tone.x << "," << c.tone.y;
        EXPECT_NEAR(result.at("vcf_env"), c.env, 1e-12) << c.tone.x << "," << c.tone.y;
        EXPECT_EQ(result.count("missing"), 0u) << "ids the engine lacks are ignored";
    }
}

TEST_F(PadAdjustedParamsTest, SteppedParametersSnapToTheNearestChoice) {
    // x drives dly_on and y drives chorus_mode (0.5 * 0.67). The comparisons are exact because a
    // snapped result is the table's own choice value.
    pads[1] = {0.6, 0.5};
    const ParamValues result = adjusted();
    EXPECT_EQ(result.at("chorus_mode"), 1.0 / 3.0);  // 0.335
    EXPECT_EQ(result.at("dly_on"), 1.0);             // 0.6
}

TEST_F(PadAdjustedParamsTest, OffsetsAreConstrainedOnlyOnceAfterSumming) {
    params["vcf_env"] = 0.95;
    // The sum is 0.95 + 0.1 - 0.2 = 0.85; limiting to 1 after the first offset would give 0.8.
    map.pads[2][kPadRight].targets = {{"vcf_env", -0.2}};
    pads[0] = {1.0, 0.0};  // +0.1 would clamp at 1 on its own
    pads[2] = {1.0, 0.0};  // -0.2
    EXPECT_NEAR(adjusted().at("vcf_env"), 0.85, 1e-12);
}

TEST_F(PadAdjustedParamsTest, SoundOverrideReplacesADirectionAndWhatMirrorsIt) {
    // The override replaces the whole direction, so vcf_freq loses its target and stays at 0.5.
    // Left still mirrors, now from the override: 0.4 - 0.5 * 0.2 = 0.3.
    overrides[{0, kPadRight}] = PadDirection{false, {{"vcf_env", 0.2}}};
    pads[0] = {-0.5, 0.0};
    const ParamValues result = adjusted();
    EXPECT_EQ(result.at("vcf_freq"), 0.5);
    EXPECT_NEAR(result.at("vcf_env"), 0.3, 1e-12);

    overrides[{0, kPadLeft}] = PadDirection{false, {}};
    EXPECT_NEAR(adjusted().at("vcf_env"), 0.4, 1e-12) << "an unmirrored empty left moves nothing";
}

TEST_F(PadAdjustedParamsTest, MirrorOnlyAppliesToLeftAndDown) {
    // Right must use its own target (0.5 + 0.1) despite the flag.
    map.pads[3][kPadRight].mirror = true;
    map.pads[3][kPadRight].targets = {{"vcf_freq", 0.1}};
    pads[3] = {1.0, 0.0};
    EXPECT_NEAR(adjusted().at("vcf_freq"), 0.6, 1e-12);
}

TEST(PadsCenteredTest, OnlyExactZerosCount) {
    PadPositions pads{};
    EXPECT_TRUE(padsCentered(pads));
    // Negative zero compares equal to zero, while NaN compares unequal to everything and so counts
    // as off centre.
    pads[3].y = -0.0;
    EXPECT_TRUE(padsCentered(pads));
    pads[3].y = 1e-300;
    EXPECT_FALSE(padsCentered(pads));
    pads[3].y = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(padsCentered(pads));
}

TEST_F(PadAdjustedParamsTest, NanPadCoordinateMovesNothing) {
    pads[0] = {std::numeric_limits<double>::quiet_NaN(), 0.0};
    // The second pad still works beside the NaN: 0.5 * 0.67 = 0.335 snaps to 1/3.
    pads[1] = {0.0, 0.5};
    const ParamValues result = adjusted();
    EXPECT_EQ(result.at("vcf_freq"), 0.5);
    EXPECT_EQ(result.at("vcf_env"), 0.4);
    EXPECT_EQ(result.at("chorus_mode"), 1.0 / 3.0);
}

TEST(ApplySoundParamsTest, QueuesEveryParameterOfTheEngine) {
    test::LoggingEngine engine;
    // Both values differ from those expected after the call, so a parameter left untouched would
    // show.
    engine.queueParam("cut", 0.9);
    engine.queueParam("trim", 0.8);
    PadMap map;
    map.pads[2][kPadUp].targets = {{"mode", 0.6}};
    PadPositions pads{};
    pads[2].y = 1.0;
    applySoundParams(engine, {{"cut", 0.1}}, map, {}, pads);
    EXPECT_EQ(engine.paramValue("cut"), 0.1);
    EXPECT_EQ(engine.paramValue("mode"), 0.5);
    EXPECT_EQ(engine.paramValue("on"), 0.0);
    EXPECT_EQ(engine.paramValue("trim"), 0.5) << "missing from the sound: back to the default";
}

}  // namespace
}  // namespace lr8::synths
