/*
 * Checks how a synth engine takes parameter values and hands them to its sound code. queueParam()
 * constrains, stores and flags a value, and process() later delivers what is flagged, except the
 * trim, which scales the output instead. LoggingEngine keeps each setParam call as text with
 * index, value and frame position, so the tests compare strings. Parameter descriptions, the
 * engine factory and makeRamp() are checked on their own.
 */
#include "synths/synth_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "support/logging_engine.h"

namespace lr8::synths {
namespace {

using test::LoggingEngine;

// Renders one block of `frames` through process() and returns the left channel.
std::vector<float> processBlock(SynthEngine& engine, int frames = 16) {
    std::vector<float> left(frames), right(frames);
    engine.process(left.data(), right.data(), frames);
    return left;
}

TEST(ParamInfoTest, ConstrainSnapsChoicesAndClampsContinuous) {
    const ParamInfo choice = ParamInfo::choice("c", "G", "C", 0, 0.0, {"a", "b", "c"}, {0.0, 0.5, 1.0});
    const ParamInfo thirds = ParamInfo::choice("t", "G", "T", 0, 0.0, {"a", "b", "c"}, {1.0 / 3.0, 2.0 / 3.0, 1.0});
    const ParamInfo toggle = ParamInfo::toggle("o", "G", "O", 0, 0.0);
    const ParamInfo continuous = ParamInfo::continuous("k", "G", "K", 0, 0.0);
    struct Case {
        const ParamInfo* info;
        double input;
        double expected;
    };
    // The nearest choice wins and a tie goes to the lower one: 0.25 lies midway between 0.0 and
    // 0.5 and gives 0.0, and a toggle at 0.5 stays off. The thirds have no choice at zero, so an
    // input of 0.0 rises to 1/3.
    const Case cases[] = {
        {&choice, 0.4, 0.5},  {&choice, 0.25, 0.0},      {&choice, 0.75, 0.5},     {&choice, -3.0, 0.0},
        {&choice, 9.0, 1.0},  {&thirds, 0.0, 1.0 / 3.0}, {&thirds, 0.9, 1.0},      {&toggle, 0.5, 0.0},
        {&toggle, 0.51, 1.0}, {&continuous, 7.0, 1.0},   {&continuous, -0.2, 0.0}, {&continuous, 0.3, 0.3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.info->constrain(c.input), c.expected) << c.info->id << " " << c.input;
    }
}

TEST(ParamInfoTest, BuildersFillKindAndChoices) {
    const ParamInfo toggle = ParamInfo::toggle("dly_on", "DELAY", "On", -2, 1.0);
    EXPECT_EQ(toggle.kind, ParamKind::Toggle);
    EXPECT_EQ(toggle.choiceLabels, (std::vector<std::string>{"Off", "On"}));
    EXPECT_EQ(toggle.choiceValues, (std::vector<double>{0.0, 1.0}));
    EXPECT_EQ(toggle.controlId, -2);
    const ParamInfo knob = ParamInfo::continuous("vcf_res", "VCF", "Res", 7, 0.2);
    EXPECT_EQ(knob.kind, ParamKind::Continuous);
    EXPECT_TRUE(knob.choiceValues.empty());
    EXPECT_EQ(knob.group, "VCF");
    EXPECT_EQ(knob.label, "Res");
}

TEST(SynthEngineTest, TableEndsWithTrimAndNothingIsFlaggedAtConstruction) {
    LoggingEngine engine;
    const auto& table = engine.paramTable();
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table.back().id, "trim");
    EXPECT_EQ(table.back().group, "OUT");
    EXPECT_EQ(table.back().defaultValue, 0.5);
    EXPECT_EQ(table.back().controlId, kTrimControlId);
    EXPECT_EQ(engine.trimParamIndex(), 3);
    EXPECT_EQ(engine.outputTrimGain(), 1.0f);
    processBlock(engine);
    EXPECT_TRUE(engine.calls("setParam").empty());
}

TEST(SynthEngineTest, TrimScalesOutputFromMinus24ToPlus24Decibels) {
    LoggingEngine engine("test", 1.0f);
    // The engine's raw level is 1.0, so the first sample equals the gain: 10^(24/20) is about
    // 15.849 at the top, 10^(-24/20) about 0.0631 at the bottom, and the midpoint gives exactly 1.
    engine.queueParam("trim", 1.0);
    EXPECT_NEAR(processBlock(engine)[0], 15.848932f, 1e-4);
    engine.queueParam("trim", 0.0);
    EXPECT_NEAR(processBlock(engine)[0], 0.0630957f, 1e-6);
    engine.queueParam("trim", 0.5);
    EXPECT_EQ(processBlock(engine)[0], 1.0f);
    EXPECT_TRUE(engine.calls("setParam").empty()) << "the trim is not an engine control";
}

TEST(SynthEngineTest, QueueParamStoresConstrainedValueAndDeliversOnlyTheLast) {
    LoggingEngine engine;
    engine.queueParam("mode", 0.4);
    EXPECT_EQ(engine.paramValue("mode"), 0.5);
    engine.queueParam("cut", 0.1);
    engine.queueParam("cut", 0.7);
    processBlock(engine);
    // Delivery follows table order, not queue order: cut has index 0 and comes first although mode
    // was queued before it. The 0.1 was overwritten before the block ran.
    EXPECT_EQ(engine.calls("setParam"), (std::vector<std::string>{"setParam 0 0.7 @0", "setParam 1 0.5 @0"}));
    processBlock(engine);
    EXPECT_EQ(engine.calls("setParam").size(), 2u) << "delivered once only";
}

TEST(SynthEngineTest, NonFiniteValuesAndUnknownIdsAreIgnored) {
    LoggingEngine engine;
    // Infinity is rejected rather than clamped to 1.0, so the default 0.25 survives. Ids are
    // case-sensitive; an unknown one gives index -1 and value 0.0.
    engine.queueParam("cut", std::numeric_limits<double>::quiet_NaN());
    engine.queueParam("cut", std::numeric_limits<double>::infinity());
    engine.queueParam("Cut", 0.9);
    EXPECT_EQ(engine.paramValue("cut"), 0.25);
    EXPECT_EQ(engine.findParam("Cut"), -1);
    EXPECT_EQ(engine.paramValue("nope"), 0.0);
    processBlock(engine);
    EXPECT_TRUE(engine.calls("setParam").empty());
}

TEST(SynthEngineTest, ResetDeliversEveryDefaultIncludingTheTrim) {
    LoggingEngine engine("test", 1.0f);
    engine.queueParam("trim", 1.0);
    engine.queueParam("cut", 0.9);
    processBlock(engine);
    // Clearing the log leaves the engine's frame position alone, so the calls below carry @16, the
    // length of the block already rendered. Indices 1 and 2 are delivered too, though they never
    // left their defaults.
    engine.log.clear();
    engine.resetParams();
    EXPECT_EQ(processBlock(engine)[0], 1.0f);
    EXPECT_EQ(engine.calls("setParam"),
              (std::vector<std::string>{"setParam 0 0.25 @16", "setParam 1 0 @16", "setParam 2 0 @16"}));
}

TEST(SynthEngineTest, PrepareDeliversEveryStoredValueAndClearsFlags) {
    LoggingEngine engine;
    engine.queueParam("on", 0.8);
    // The toggle stored 0.8 as 1. prepare() delivers all three engine parameters and drops the
    // pending flag; otherwise the next block would add a fourth call.
    engine.prepare(48000.0, 128);
    EXPECT_EQ(engine.calls("setParam").size(), 3u);
    EXPECT_EQ(engine.calls("setParam 2")[0], "setParam 2 1 @0");
    processBlock(engine);
    EXPECT_EQ(engine.calls("setParam").size(), 3u);
}

TEST(SynthEngineFactoryTest, EveryEngineIdMakesAnEngineAndOtherTextsNone) {
    EXPECT_EQ(engineIds(), (std::vector<std::string>{"bobby", "millie", "brown"}));
    for (const std::string& id : engineIds()) {
        auto engine = createEngine(id);
        ASSERT_NE(engine, nullptr) << id;
        EXPECT_EQ(engine->id(), id);
        EXPECT_EQ(engine->paramTable().back().id, "trim");
    }
    EXPECT_EQ(makeBobby()->id(), "bobby");
    EXPECT_EQ(createEngine("Bobby"), nullptr);
    EXPECT_EQ(createEngine(""), nullptr);
}

TEST(MakeRampTest, CountsUpFromZero) {
    // Element i is i * step. Multiples of 0.5 are exact in binary, so the doubles can be compared
    // for equality.
    EXPECT_EQ(makeRamp(0.5, 4), (std::vector<double>{0.0, 0.5, 1.0, 1.5}));
    EXPECT_TRUE(makeRamp(1.0, 0).empty());
}

}  // namespace
}  // namespace lr8::synths
