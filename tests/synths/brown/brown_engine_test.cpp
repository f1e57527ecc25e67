/*
 * Exercises the engine as a host would, through parameter ids, notes, bend, tempo and render
 * calls, and then inspects the core behind it. The parameter table is held against a literal copy
 * and against the core's reset values. Tests on the fixture start from a prepared engine, while
 * others cover the time before prepare(), when no core exists. Where a parameter is queued on a
 * prepared engine, a short render or another prepare() follows before the result is read. The last
 * test listens to the output itself, comparing the tail of a note with and without the delay.
 */
#include "synths/brown/brown.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/synth_render.h"
#include "synths/brown/brown_controls.h"

namespace lr8::synths {
namespace {

namespace slot = brown_slot;

using Labels = std::vector<std::string>;
using Values = std::vector<double>;

struct Row {
    const char* id;
    const char* group;
    const char* label;
    ParamKind kind;
    double defaultValue;  // after snapping
    Labels labels;
    Values values;
    // A value of 0 or more is the index of a core control slot. Negative values mark parameters
    // without a slot: -2 for the delay and -900 for the trim.
    int controlId;
};

constexpr auto C = ParamKind::Continuous;
constexpr auto T = ParamKind::Toggle;
constexpr auto S = ParamKind::Choice;
const Labels kOnOff = {"Off", "On"};
const Values kZeroOne = {0.0, 1.0};
// Choices sit evenly on 0 to 1, at index / (count - 1). With four choices 1/3 is the second one,
// so the default of dco_range selects "8'".
const Values kThirds = {0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0};
const Values kHalves = {0.0, 0.5, 1.0};

const std::vector<Row>& expectedTable() {
    // Row order is part of the check, since rows are compared with the engine's table by index.
    // Defaults are compared exactly: 0.16670000553131104 is 0.1667 rounded to float and widened to
    // double, so shortening it would fail the test.
    static const std::vector<Row> rows = {
        {"lfo_rate", "LFO", "Rate", C, 0.5, {}, {}, 10},
        {"lfo_wave", "LFO", "Wave", S, 0, {"Triangle", "Square", "Random", "Noise"}, kThirds, 11},
        {"lfo_trigger", "LFO", "Trigger", T, 0, kOnOff, kZeroOne, 12},
        {"lfo_sync", "LFO", "Tempo Sync", T, 0, kOnOff, kZeroOne, 13},
        {"lfo_inv", "LFO", "Invert", T, 0, kOnOff, kZeroOne, 14},
        {"dco_lfo", "DCO", "LFO", C, 0, {}, {}, 15},
        {"dco_snap", "DCO", "LFO Snap", T, 0, kOnOff, kZeroOne, 19},
        {"dco_pwm", "DCO", "PWM", C, 0, {}, {}, 16},
        {"dco_pwm_src", "DCO", "PWM Source", S, 0, {"ENV", "MAN", "LFO"}, kHalves, 17},
        {"dco_range", "DCO", "Range", S, 1.0 / 3.0, {"16'", "8'", "4'", "2'"}, kThirds, 18},
        {"octave", "DCO", "Octave", S, 0.5, {"Low", "Normal", "High"}, kHalves, 3},
        {"mix_pulse", "MIXER", "Pulse", C, 0, {}, {}, 20},
        {"mix_saw", "MIXER", "Saw", C, 1, {}, {}, 21},
        {"mix_sub", "MIXER", "Sub Osc", C, 1, {}, {}, 22},
        {"sub_mode", "MIXER", "Sub Mode", S, 1, {"-2 oct 25%", "-2 oct", "-1 oct"}, kHalves, 23},
        {"mix_noise", "MIXER", "Noise", C, 0, {}, {}, 24},
        {"noise_white", "MIXER", "White Noise", T, 0, kOnOff, kZeroOne, 25},
        {"vcf_cutoff", "VCF", "Cutoff", C, 1, {}, {}, 26},
        {"vcf_res", "VCF", "Resonance", C, 0, {}, {}, 27},
        {"vcf_env", "VCF", "Env", C, 1, {}, {}, 28},
        {"vcf_mod", "VCF", "Mod", C, 0, {}, {}, 29},
        {"vcf_kybd", "VCF", "Kybd", C, 1, {}, {}, 30},
        {"vcf_12db", "VCF", "12 dB", T, 0, kOnOff, kZeroOne, 74},
        {"vcf_env_full", "VCF", "Env Full", T, 0, kOnOff, kZeroOne, 31},
        {"vcf_vol_comp", "VCF", "Vol Comp", T, 0, kOnOff, kZeroOne, 32},
        {"vca_mode", "VCA", "Mode", S, 0, {"GATE", "ENV"}, kZeroOne, 33},
        {"env_mode", "ENV", "Trigger", S, 1, {"LFO", "GATE", "GATE+TRIG"}, kHalves, 34},
        {"env_a", "ENV", "A", C, 0, {}, {}, 35},
        {"env_d", "ENV", "D", C, 0.5, {}, {}, 36},
        {"env_s", "ENV", "S", C, 0, {}, {}, 37},
        {"env_r", "ENV", "R", C, 0, {}, {}, 38},
        {"fm_pulse", "FM", "Pulse", T, 0, kOnOff, kZeroOne, 61},
        {"fm_saw", "FM", "Saw", T, 0, kOnOff, kZeroOne, 62},
        {"fm_sub", "FM", "Sub", T, 0, kOnOff, kZeroOne, 63},
        {"fm_noise", "FM", "Noise", T, 0, kOnOff, kZeroOne, 64},
        {"fm_intensity", "FM", "Intensity", C, 0, {}, {}, 65},
        {"porta_mode", "GLIDE", "Mode", S, 0.5, {"Auto", "Off", "On"}, kHalves, 4},
        {"porta_amount", "GLIDE", "Time", C, 0, {}, {}, 5},
        {"porta_long", "GLIDE", "Long", T, 0, kOnOff, kZeroOne, 54},
        {"bend_dco", "BENDER", "DCO", C, 0.16670000553131104, {}, {}, 40},
        {"bend_vcf", "BENDER", "VCF", C, 0, {}, {}, 39},
        {"bend_mod", "BENDER", "Mod", C, 0.19869999587535858, {}, {}, 41},
        {"vel_volume", "VELOCITY", "Volume", C, 0, {}, {}, 42},
        {"vel_env", "VELOCITY", "Env", C, 0, {}, {}, 43},
        {"poly", "VOICE", "Poly", T, 0, kOnOff, kZeroOne, 8},
        {"declick", "VOICE", "De-Click", T, 0, kOnOff, kZeroOne, 57},
        {"distortion", "OUT", "Distortion", C, 0, {}, {}, 73},
        {"fine_tune", "OUT", "Fine Tune", C, 0.5, {}, {}, 2},
        {"volume", "OUT", "Volume", C, 0.5, {}, {}, 1},
        {"dly_on", "DELAY", "On", T, 0, kOnOff, kZeroOne, -2},
        {"dly_time", "DELAY", "Time", C, 0.404869556, {}, {}, -2},
        {"dly_fb", "DELAY", "Feedback", C, 0.3, {}, {}, -2},
        {"dly_stereo", "DELAY", "Stereo", C, 0.3, {}, {}, -2},
        {"dly_mix", "DELAY", "Mix", C, 0.3, {}, {}, -2},
        {"trim", "OUT", "Trim", C, 0.5, {}, {}, -900},
    };
    return rows;
}

TEST(BrownEngine, ParameterTableMatchesTheKnobListPlusTrim) {
    const Brown engine;
    const std::vector<ParamInfo>& table = engine.paramTable();
    const std::vector<Row>& rows = expectedTable();
    // A differing size must stop the test here, because the loop below indexes both tables with
    // the same i.
    ASSERT_EQ(table.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        const ParamInfo& p = table[i];
        SCOPED_TRACE(r.id);
        EXPECT_EQ(p.id, r.id);
        EXPECT_EQ(p.group, r.group);
        EXPECT_EQ(p.label, r.label);
        EXPECT_EQ(p.kind, r.kind);
        EXPECT_EQ(p.defaultValue, r.defaultValue);
        EXPECT_EQ(p.choiceLabels, r.labels);
        EXPECT_EQ(p.choiceValues, r.values);
        EXPECT_EQ(p.controlId, r.controlId);
        EXPECT_EQ(engine.paramValue(r.id), r.defaultValue);
    }
    // The trim is the last of 55 rows, so a parameter added before it moves this index.
    EXPECT_EQ(engine.trimParamIndex(), 54);
}

TEST(BrownEngine, TableDefaultsAgreeWithAFreshCore) {
    const Brown engine;
    const BrownControls reset = brownResetControls();
    for (const ParamInfo& p : engine.paramTable()) {
        // A negative id would turn into a huge index after the cast to size_t, and these
        // parameters have no core value to compare anyway.
        if (p.controlId < 0) continue;
        SCOPED_TRACE(p.id);
        // Stepped knobs snap the core's value to the nearest choice.
        EXPECT_EQ(p.constrain(reset[static_cast<std::size_t>(p.controlId)]), p.defaultValue);
    }
}

TEST(BrownEngine, FactoryBuildsTheRealEngine) {
    const std::unique_ptr<SynthEngine> engine = createEngine("brown");
    ASSERT_NE(engine, nullptr);
    EXPECT_NE(dynamic_cast<Brown*>(engine.get()), nullptr);
    EXPECT_EQ(engine->id(), "brown");
    EXPECT_EQ(engine->displayName(), "BROWN");
    // The lookup is case-sensitive, and an unknown id gives null instead of a default engine.
    EXPECT_EQ(createEngine("Brown"), nullptr);
}

TEST(BrownEngine, SilentAndInertBeforePrepare) {
    Brown engine;
    engine.noteOn(60, 100);
    engine.pitchBend(0);
    engine.allNotesOff();
    engine.setParam(0, 0.7);
    // The buffers start at 3 so that a render which returns without writing cannot pass for
    // silence.
    std::vector<float> left(64, 3.0f), right(64, 3.0f);
    engine.render(left.data(), right.data(), 64);
    EXPECT_EQ(left, std::vector<float>(64, 0.0f));
    EXPECT_EQ(right, std::vector<float>(64, 0.0f));
    EXPECT_EQ(engine.core(), nullptr);
}

// Gives each test its own engine, prepared at 48 kHz with blocks of 128. core() may dereference
// the pointer because the constructor has already called prepare(). It asks the engine again on
// every call, so a test that prepares a second time does not read through an old reference.
class PreparedBrown : public ::testing::Test {
protected:
    PreparedBrown() { engine.prepare(48000.0, 128); }
    const BrownCore& core() const { return *engine.core(); }
    void render(int frames) { test::renderSynth(engine, frames); }
    Brown engine;
};

TEST_F(PreparedBrown, PrepareDeliversStoredValuesAndClearsTheModelSlots) {
    // The queued value and the sounding note lead to opposite results: prepare() must carry the
    // parameter over to the core but drop the note.
    engine.queueParam("vcf_res", 0.7);
    engine.noteOn(60, 100);
    engine.prepare(48000.0, 128);
    EXPECT_EQ(core().control(slot::VcfResonance), 0.7);
    EXPECT_EQ(core().control(slot::DcoRange), 1.0 / 3.0);  // snapped default delivered
    for (int cleared : {49, 52, 53}) EXPECT_EQ(core().control(cleared), 0.0);
    EXPECT_FALSE(core().voice(0).active);  // a fresh core
    EXPECT_EQ(core().heldNoteCount(), 0);
}

TEST_F(PreparedBrown, RestrikingAHeldKeyIsANoteOffThenANoteOn) {
    engine.queueParam("env_mode", 0.5);  // "GATE": only a fresh (non-legato) note restarts
    // Lets the queued mode take effect before the first key is struck.
    render(128);
    engine.noteOn(60, 100);
    render(4800);
    // After 4800 samples (100 ms) with the default attack of 0 the envelope has passed its attack,
    // so an Attack stage seen later can come from nothing but the second strike.
    ASSERT_EQ(core().voice(0).envelope.stage(), BrownEnvelope::Decay);
    engine.noteOn(60, 100);
    EXPECT_EQ(core().heldNoteCount(), 1);
    // A second note on without a note off would count as legato in this mode and leave the stage
    // at Decay. The held count of 1 shows that the key was not entered twice.
    EXPECT_EQ(core().voice(0).envelope.stage(), BrownEnvelope::Attack);
}

TEST_F(PreparedBrown, AllNotesOffReleasesTheHeldKeysAndClearsTheFlags) {
    engine.queueParam("poly", 1.0);
    render(128);
    for (int key : {60, 64, 67}) engine.noteOn(key, 100);
    // One key is let go beforehand, so allNotesOff() meets a mix of held and released keys.
    engine.noteOff(64);
    engine.allNotesOff();
    EXPECT_EQ(core().heldNoteCount(), 0);
    for (int v = 0; v < BrownCore::kVoiceCount; ++v) EXPECT_FALSE(core().voice(v).gate);
    engine.noteOn(60, 100);  // a cleared flag sends no extra note off
    EXPECT_EQ(core().heldNoteCount(), 1);
    EXPECT_TRUE(core().voice(0).gate);
}

TEST_F(PreparedBrown, BendIsCentredAt8192AndScaledBy8192) {
    struct Case {
        int value;
        double bend;
    };
    // The value is offset by 8192 and divided by 8192, so 16383 gives 8191 / 8192 and stays just
    // short of 1. Values outside the range saturate: -50 gives -1 and 40000 gives 1.
    const Case cases[] = {
        {0, -1.0}, {8192, 0.0}, {16383, 8191.0 / 8192.0}, {8191, -1.0 / 8192.0}, {-50, -1.0}, {40000, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        engine.pitchBend(c.value);
        EXPECT_EQ(core().bendTarget(), c.bend);
    }
}

TEST_F(PreparedBrown, DelayAndTrimNeverReachTheCore) {
    std::vector<double> before;
    // Takes copies of control slots 0 to 75 while the defaults are still in place.
    for (int i = 0; i < 76; ++i) before.push_back(core().control(i));
    for (const char* id : {"dly_on", "dly_time", "dly_fb", "dly_stereo", "dly_mix", "trim"}) {
        engine.queueParam(id, 0.9);
    }
    render(128);
    for (int i = 0; i < 76; ++i) EXPECT_EQ(core().control(i), before[static_cast<std::size_t>(i)]);
    // Proves that the queued values were applied at all; without this the unchanged slots above
    // would also pass if the queue had been ignored.
    EXPECT_NE(engine.outputTrimGain(), 1.0f);
}

TEST_F(PreparedBrown, TempoReachesTheCoreAndSurvivesPrepare) {
    engine.setTempo(90.0);
    EXPECT_EQ(core().tempo(), 90.0);
    // Preparing again resets notes, so the tempo has to be handed to the core anew rather than
    // fall back to a default.
    engine.prepare(48000.0, 128);
    EXPECT_EQ(core().tempo(), 90.0);
}

// Plays a 50 ms note and returns the RMS level of both channels in a window well after its end.
// The switch is queued before prepare(), so the delay is already set when the note starts.
double tailRms(bool delayOn) {
    Brown engine;
    engine.queueParam("dly_on", delayOn ? 1.0 : 0.0);
    engine.prepare(48000.0, 128);
    engine.noteOn(60, 100);
    test::renderSynth(engine, 2400);
    engine.noteOff(60);
    // 150 ms to 350 ms after the note off: the note itself has long gone.
    const test::Stereo tail = test::renderSynth(engine, 16800);
    double sum = 0.0;
    // At 48 kHz frame 7200 is 150 ms and frame 16800 is 350 ms after the note off.
    for (std::size_t i = 7200; i < 16800; ++i) {
        sum += static_cast<double>(tail.left[i]) * tail.left[i] + tail.right[i] * tail.right[i];
    }
    // 9600 frames in two channels make 19200 squared samples.
    return std::sqrt(sum / 19200.0);
}

TEST(BrownEngine, DelayEchoesTheNoteAfterItEnds) {
    // The dry case shows that the note leaves nothing in the window, so the level in the next
    // check must come from the echoes.
    EXPECT_LT(tailRms(false), 1e-6);
    EXPECT_GT(tailRms(true), 1e-3);
}

}  // namespace
}  // namespace lr8::synths
