/*
 * Checks pad maps from their JSON text to their effect on parameters. The reader tests parse a
 * text into a PadMap and compare directions, each a mirror flag plus a target list found at
 * pads[pad][direction]. The fixture tests run the built-in maps over a real engine's parameter
 * table, with pad positions and overrides as input and adjusted values as output. The last tests
 * cover the ids and percent text of the pad parameters.
 */
#include "files/sound/pad_map_reader.h"

#include <gtest/gtest.h>

#include "files/sound/pad_params.h"
#include "synths/synth_engine.h"

namespace lr8::files {
namespace {

constexpr int kTone = 0, kSpace = 1, kMotion = 2, kShape = 3;
// Right and left share the x axis, up and down the y axis. The numbers index PadMap::pads and form
// the override keys, so their order has to match the reader's.
constexpr int kRight = 0, kLeft = 1, kUp = 2, kDown = 3;

TEST(PadMapReaderTest, BuiltInMapsHoldTheirTables) {
    for (const std::string& id : synths::engineIds()) {
        PadMap map;
        std::string error;
        EXPECT_TRUE(readPadMap(factoryPadMapText(id), map, &error)) << id << ": " << error;
        EXPECT_EQ(map.engine, id);
        EXPECT_EQ(padMapFor(id).engine, id);
    }
    const PadMap& bobby = padMapFor("bobby");
    EXPECT_EQ(bobby.pads[kTone][kUp],
              (PadDirection{false, {{"vcf_res", 0.3}, {"vcf_env", 0.15}, {"dco_sub", -0.2}}}));
    EXPECT_EQ(bobby.pads[kSpace][kRight],
              (PadDirection{false, {{"chorus_on", 1.0}, {"dly_on", 1.0}, {"dly_mix", 0.3}}}));
    EXPECT_TRUE(bobby.pads[kShape][kDown].mirror);

    const PadMap& brown = padMapFor("brown");
    // Brown's space pad has four empty directions without a mirror, each equal to a default
    // PadDirection. The override test further down builds on this.
    for (int d = 0; d < 4; ++d) EXPECT_EQ(brown.pads[kSpace][d], PadDirection{}) << d;
    EXPECT_EQ(brown.pads[kShape][kDown],
              (PadDirection{false, {{"env_a", 0.3}, {"porta_amount", 0.3}, {"porta_mode", 0.5}}}));

    const PadMap& millie = padMapFor("millie");
    EXPECT_EQ(millie.pads[kMotion][kUp],
              (PadDirection{false, {{"vib_rate", 0.3}, {"lfo_rate", 0.3}}}));

    EXPECT_EQ(factoryPadMapText("harp"), "");
    EXPECT_EQ(factoryPadMapText("../padmaps/bobby"), "");
    EXPECT_EQ(padMapFor("harp").engine, "");
}

TEST(PadMapReaderTest, EveryBuiltInTargetIsAParameterOfItsEngine) {
    for (const std::string& id : synths::engineIds()) {
        const auto engine = synths::createEngine(id);
        for (const auto& pad : padMapFor(id).pads) {
            for (const PadDirection& direction : pad) {
                for (const PadTarget& target : direction.targets) {
                    EXPECT_GE(engine->findParam(target.param), 0) << id << " " << target.param;
                }
            }
        }
    }
}

TEST(PadMapReaderTest, RefusalsLeaveTheMapAlone) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // The texts fail at successive checks: JSON, format, version, engine. A missing version and
    // 1.5 both count as newer, and an engine that is a number counts as missing.
    const Case cases[] = {
        {R"("text")", "not JSON: "},
        {R"({"format": "lyrane8.sound", "version": 1, "engine": "x"})", "not an Lyrane 8 pad map"},
        {R"({"format": "lyrane8.padmap", "engine": "x"})", "a pad map from a newer Lyrane"},
        {R"({"format": "lyrane8.padmap", "version": 1.5, "engine": "x"})",
         "a pad map from a newer Lyrane"},
        {R"({"format": "lyrane8.padmap", "version": 1, "engine": 3})", "engine: missing"},
    };
    for (const Case& c : cases) {
        PadMap map;
        // Filled before the call, so that a refusal which had already written part of the map
        // would show.
        map.engine = "kept";
        std::string error;
        EXPECT_FALSE(readPadMap(c.text, map, &error)) << c.text;
        EXPECT_EQ(error, c.reason) << c.text;
        EXPECT_EQ(map.engine, "kept");
    }
}

TEST(PadMapReaderTest, LenientInsideTheMap) {
    PadMap map;
    // Odd values inside an accepted map are bent or dropped, not refused: -4 is held at -1, true
    // counts as 1, and the entry without a param and the bare 7 vanish. A missing amount becomes
    // 0, and an array in place of the space pad's object leaves that pad at its defaults.
    ASSERT_TRUE(readPadMap(R"({"format": "lyrane8.padmap", "version": "9", "engine": "any",
        "pads": {"tone": {"right": {"assign": [{"param": "a", "amount": -4}, {"amount": 1},
                                               {"param": "b", "amount": true}, 7]},
                          "up": {"mirror": true, "assign": [{"param": "c"}]},
                          "down": {"mirror": true}},
                 "space": [1]}})",
                           map));
    EXPECT_EQ(map.engine, "any");
    EXPECT_EQ(map.pads[kTone][kRight], (PadDirection{false, {{"a", -1.0}, {"b", 1.0}}}));
    // Up loses its mirror flag while down, the second direction of the axis, keeps it.
    EXPECT_EQ(map.pads[kTone][kUp], (PadDirection{false, {{"c", 0.0}}}));
    EXPECT_EQ(map.pads[kTone][kDown], (PadDirection{true, {}}));
    EXPECT_EQ(map.pads[kSpace][kRight], PadDirection{});
}

// The built-in maps at work on a real engine's parameter table.
class PadOffsetsTest : public ::testing::Test {
protected:
    ParamValues adjusted(const std::string& engineId, const ParamValues& params,
                         const PadPositions& pads, const PadOverrides& overrides = {}) {
        const auto engine = synths::createEngine(engineId);
        return synths::padAdjustedParams(engine->paramTable(), params, padMapFor(engineId),
                                         overrides, pads);
    }
    static PadPositions padAt(int pad, double x, double y) {
        // Value initialisation centres the other pads, so a test sees the offsets of one pad
        // alone.
        PadPositions pads{};
        pads[pad] = {x, y};
        return pads;
    }
};

TEST_F(PadOffsetsTest, ToneOnBobbyMovesFilterBothWays) {
    // At full travel right adds 0.3 to vcf_freq and 0.1 to vcf_env, and left subtracts the same.
    // On the diagonal both axes add up for vcf_env: 0.5 * 0.1 from right plus 0.5 * 0.15 from up
    // gives 0.125.
    const ParamValues params{{"vcf_freq", 0.5}, {"vcf_env", 0.4}};
    const ParamValues right = adjusted("bobby", params, padAt(kTone, 1, 0));
    EXPECT_DOUBLE_EQ(right.at("vcf_freq"), 0.8);
    EXPECT_DOUBLE_EQ(right.at("vcf_env"), 0.5);
    const ParamValues left = adjusted("bobby", params, padAt(kTone, -1, 0));
    EXPECT_DOUBLE_EQ(left.at("vcf_freq"), 0.2);
    EXPECT_DOUBLE_EQ(left.at("vcf_env"), 0.3);
    const ParamValues diagonal = adjusted("bobby", params, padAt(kTone, 0.5, 0.5));
    EXPECT_DOUBLE_EQ(diagonal.at("vcf_env"), 0.4 + 0.125);
}

TEST_F(PadOffsetsTest, SpaceOnBobbyLandsSwitchesOnTheirValues) {
    const ParamValues params{{"chorus_on", 0.0}, {"dly_on", 0.0}, {"dly_mix", 0.1}};
    // Right carries chorus_on 1.0 and dly_mix 0.3, so at 0.6 the raw sums are 0.6 and 0.1 + 0.18.
    // A switch cannot rest between its values, so its 0.6 lands on 1.
    const ParamValues moved = adjusted("bobby", params, padAt(kSpace, 0.6, 0));
    EXPECT_EQ(moved.at("chorus_on"), 1.0);
    EXPECT_EQ(moved.at("dly_on"), 1.0);
    EXPECT_DOUBLE_EQ(moved.at("dly_mix"), 0.1 + 0.18);
}

TEST_F(PadOffsetsTest, BrownSpaceMovesOnlyWhatTheSoundOverrides) {
    const ParamValues params{{"distortion", 0.2}};
    EXPECT_EQ(adjusted("brown", params, padAt(kSpace, 1, 0)),
              adjusted("brown", params, PadPositions{}));

    PadOverrides overrides;
    overrides[{kSpace, kRight}] = PadDirection{false, {{"distortion", 0.5}}};
    EXPECT_DOUBLE_EQ(adjusted("brown", params, padAt(kSpace, 1, 0), overrides).at("distortion"),
                     0.7);
    // The map's left entry is an empty list, not a mirror: left still moves nothing.
    EXPECT_EQ(adjusted("brown", params, padAt(kSpace, -1, 0), overrides).at("distortion"), 0.2);
}

TEST(PadParamsTest, IdsNameEveryPadAndAxis) {
    const char* ids[] = {"knobPadToneX",   "knobPadToneY",   "knobPadSpaceX", "knobPadSpaceY",
                         "knobPadMotionX", "knobPadMotionY", "knobPadShapeX", "knobPadShapeY"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(padParamId(i / 2, i % 2), ids[i]);
        int pad = -1;
        int axis = -1;
        EXPECT_TRUE(parsePadParamId(ids[i], pad, axis));
        EXPECT_EQ(pad, i / 2);
        EXPECT_EQ(axis, i % 2);
    }
    // 7 is no valid pad or axis, so a refused id that still wrote its output would be noticed.
    int pad = 7;
    int axis = 7;
    for (const char* other : {"knobPadmotionY", "knobPadMotionZ", "knobPadMotionYY", ""}) {
        EXPECT_FALSE(parsePadParamId(other, pad, axis)) << other;
        EXPECT_FALSE(isPadParamId(other)) << other;
    }
    EXPECT_EQ(pad, 7);
    EXPECT_EQ(padParamId(4, 0), "");
}

TEST(PadParamsTest, PercentTextRoundsHalvesUpwards) {
    struct Case {
        double value;
        const char* text;
    };
    // Halves go towards plus infinity, not away from zero: -0.5 percent gives 0 and -1.5 gives -1,
    // where std::round would give -1 and -2.
    const Case cases[] = {{-0.5, "-50%"}, {-0.005, "0%"}, {0.005, "1%"}, {-0.015, "-1%"},
                          {1.0, "100%"},  {0.0, "0%"},    {0.333, "33%"}};
    for (const Case& c : cases) EXPECT_EQ(formatPadPercent(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace lr8::files
