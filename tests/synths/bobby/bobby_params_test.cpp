/*
 * Checks Bobby's parameter table against a written-out list of rows, then the clamping of values
 * on their way into the core, an engine that was never prepared, and creation by name through the
 * factory. Table rows are paired by position, so an index into kExpected is also the index passed
 * to storedValue. The test that reads core slots calls prepare first, because core() is null on an
 * engine that has not been prepared.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "synths/bobby/bobby.h"

namespace lr8::synths {
namespace {

// Rows are filled by brace initialization, so the field order here must match the order used in
// kExpected. Continuous rows leave both choice vectors empty; the other kinds give them equal
// lengths, label i belonging to value i.
struct Row {
    std::string id;
    std::string group;
    std::string label;
    ParamKind kind;
    std::vector<std::string> choiceLabels;
    // These need not start at 0 or end at 1: "GATE" is 0.5, and the chorus modes begin at 1/3.
    std::vector<double> choiceValues;
    // Held against both the table's defaultValue and the value a new engine stores. For choices it
    // is a value, not an index: 0.5 for dco_range selects "8'".
    double installedDefault;
    // Matches the core slot number where there is one: vcf_res has 15, which the clamping test
    // reads back with core.control(15).
    int controlId;
};

using K = ParamKind;
// Must stay above kExpected, whose rows copy it: namespace-scope objects that need run-time
// initialization are set up in order of definition within a file.
const std::vector<std::string> kOffOn{"Off", "On"};
const std::vector<double> k01{0, 1};

// Order is part of the check, so moving a parameter in the table needs the same move here.
const Row kExpected[] = {
    {"lfo_rate", "LFO", "Rate", K::Continuous, {}, {}, 0.66625905, 45},
    {"lfo_delay", "LFO", "Delay", K::Continuous, {}, {}, 0, 47},
    {"dco_lfo", "DCO", "LFO", K::Continuous, {}, {}, 0, 6},
    {"dco_pwm", "DCO", "PWM", K::Continuous, {}, {}, 0, 7},
    {"dco_pwm_mode", "DCO", "PWM Mod", K::Choice, {"ENV", "MAN", "LFO"}, {0, 0.5, 1}, 0.5, 8},
    {"dco_range", "DCO", "Range", K::Choice, {"16'", "8'", "4'"}, {0, 0.5, 1}, 0.5, 10001},
    {"dco_pulse", "DCO", "Pulse", K::Toggle, kOffOn, k01, 1, 9},
    {"dco_saw", "DCO", "Saw", K::Toggle, kOffOn, k01, 0, 10},
    {"dco_sub", "DCO", "Sub", K::Continuous, {}, {}, 0, 12},
    {"dco_noise", "DCO", "Noise", K::Continuous, {}, {}, 0, 13},
    {"hpf", "HPF", "Freq", K::Continuous, {}, {}, 0, 20},
    {"vcf_freq", "VCF", "Freq", K::Continuous, {}, {}, 1, 14},
    {"vcf_res", "VCF", "Res", K::Continuous, {}, {}, 0, 15},
    {"vcf_env_pol", "VCF", "Env Polarity", K::Choice, {"+", "-"}, {0, 1}, 0, 16},
    {"vcf_env", "VCF", "Env", K::Continuous, {}, {}, 0, 17},
    {"vcf_lfo", "VCF", "LFO", K::Continuous, {}, {}, 0, 18},
    {"vcf_kybd", "VCF", "Kybd", K::Continuous, {}, {}, 0, 19},
    {"vca_mode", "VCA", "Mode", K::Choice, {"ENV", "GATE"}, {0, 0.5}, 0, 21},
    {"env_a", "ENV", "A", K::Continuous, {}, {}, 0, 35},
    {"env_d", "ENV", "D", K::Continuous, {}, {}, 0, 36},
    {"env_s", "ENV", "S", K::Continuous, {}, {}, 1, 37},
    {"env_r", "ENV", "R", K::Continuous, {}, {}, 0.0144777624, 38},
    {"chorus_on", "CHORUS", "Chorus", K::Toggle, kOffOn, k01, 0, 54},
    {"chorus_mode", "CHORUS", "Mode", K::Choice, {"I", "II", "I+II"}, {1.0 / 3, 2.0 / 3, 1}, 1.0 / 3, 55},
    {"chorus_noise", "CHORUS", "Noise", K::Toggle, kOffOn, k01, 0, 56},
    {"unison", "UNISON", "Unison", K::Toggle, kOffOn, k01, 0, 2},
    {"unison_detune", "UNISON", "Detune", K::Continuous, {}, {}, 0.473684192, 3},
    {"dly_on", "DELAY", "On", K::Toggle, kOffOn, k01, 0, 22},
    {"dly_time", "DELAY", "Time", K::Continuous, {}, {}, 0.404869556, 25},
    {"dly_fb", "DELAY", "Feedback", K::Continuous, {}, {}, 0.3, 26},
    {"dly_stereo", "DELAY", "Stereo", K::Continuous, {}, {}, 0.3, 27},
    {"dly_mix", "DELAY", "Mix", K::Continuous, {}, {}, 0.3, 28},
    {"bend_dco", "BENDER", "DCO", K::Continuous, {}, {}, 0.166666672, 64},
    {"bend_vcf", "BENDER", "VCF", K::Continuous, {}, {}, 0, 65},
    {"volume", "OUT", "Volume", K::Continuous, {}, {}, 0.415696025, 0},
    {"tune", "OUT", "Tune", K::Continuous, {}, {}, 0.5, 1},
    {"trim", "OUT", "Trim", K::Continuous, {}, {}, 0.5, kTrimControlId},
};

TEST(BobbyParams, TableMatchesTheRowsPlusTrim) {
    const Bobby bobby;
    const std::vector<ParamInfo>& table = bobby.paramTable();
    // Fatal on purpose, since a longer table would make the loop read past the end of kExpected.
    ASSERT_EQ(table.size(), std::size(kExpected));
    for (std::size_t i = 0; i < table.size(); ++i) {
        const ParamInfo& p = table[i];
        const Row& e = kExpected[i];
        SCOPED_TRACE(e.id);
        EXPECT_EQ(p.id, e.id);
        EXPECT_EQ(p.group, e.group);
        EXPECT_EQ(p.label, e.label);
        EXPECT_EQ(p.kind, e.kind);
        EXPECT_EQ(p.choiceLabels, e.choiceLabels);
        // Vector comparison is exact, so 1.0 / 3 must be the same double on both sides, while the
        // defaults below allow a few units of rounding.
        EXPECT_EQ(p.choiceValues, e.choiceValues);
        EXPECT_DOUBLE_EQ(p.defaultValue, e.installedDefault);
        EXPECT_DOUBLE_EQ(bobby.storedValue(static_cast<int>(i)), e.installedDefault);
        EXPECT_EQ(p.controlId, e.controlId);
    }
    EXPECT_EQ(bobby.id(), "bobby");
    EXPECT_EQ(bobby.displayName(), "BOBBY");
}

TEST(BobbyParams, ParametersReachTheirCoreSlotsClamped) {
    Bobby bobby;
    bobby.prepare(48000.0, 128);
    // The pointer is dereferenced here, so prepare must already have run.
    const BobbyCore& core = *bobby.core();
    // prepare applies every stored value, including the constrained chorus mode.
    EXPECT_DOUBLE_EQ(core.control(55), 1.0 / 3);

    const int res = bobby.findParam("vcf_res");
    const int range = bobby.findParam("dco_range");
    bobby.setParam(res, 0.7);
    EXPECT_DOUBLE_EQ(core.control(15), 0.7);
    bobby.setParam(res, 3.0);
    EXPECT_DOUBLE_EQ(core.control(15), 1.0);
    bobby.setParam(res, -2.0);
    EXPECT_DOUBLE_EQ(core.control(15), 0.0);
    bobby.setParam(range, 1.0);
    EXPECT_DOUBLE_EQ(core.control(BobbyCore::kRangeControl), 1.0);
    // These last three calls carry no expectation; they only have to return normally. Index -1
    // lies before the table and 1000 past its end.
    bobby.setParam(bobby.trimParamIndex(), 0.9);  // addresses no core slot
    bobby.setParam(-1, 0.5);
    bobby.setParam(1000, 0.5);
}

TEST(BobbyParams, WithoutACoreOperationsDoNothingAndRenderSilence) {
    Bobby bobby;
    bobby.noteOn(60, 100);
    bobby.noteOff(60);
    bobby.pitchBend(0);
    bobby.allNotesOff();
    bobby.setParam(0, 0.2);
    // Filled with ones so that the zeros expected below must have been written by render, not left
    // over.
    std::vector<float> left(64, 1.0f), right(64, 1.0f);
    bobby.render(left.data(), right.data(), 64);
    EXPECT_EQ(left, std::vector<float>(64, 0.0f));
    EXPECT_EQ(right, std::vector<float>(64, 0.0f));
    EXPECT_EQ(bobby.core(), nullptr);
}

TEST(BobbyParams, FactoryCreatesBobby) {
    const auto engine = createEngine("bobby");
    ASSERT_NE(engine, nullptr);
    // The pointer form of dynamic_cast gives null for another engine type instead of throwing, and
    // engine keeps ownership.
    EXPECT_NE(dynamic_cast<Bobby*>(engine.get()), nullptr);
}

}  // namespace
}  // namespace lr8::synths
