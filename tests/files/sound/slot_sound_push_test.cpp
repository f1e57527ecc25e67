/*
 * Checks how a slot's records become engine parameters. The first tests take the steps alone:
 * tempo and note index to a delay knob, chip settings folded into parameter values, an engine id
 * to its index. The fixture pushes whole records into a SlotSynth and reads the result back from
 * the engine the sound names. There a full push comes first, and pushPadOffsetsTo then follows
 * later pad moves. The last test swaps in logging engines to see which one renders.
 */
#include "files/sound/slot_sound_push.h"

#include <gtest/gtest.h>

#include <array>

#include "files/sound/chip_fold.h"
#include "files/sound/delay_sync.h"
#include "support/logging_engine.h"
#include "wa/render_quantum.h"

namespace lr8::files {
namespace {

constexpr double kRate = 48000.0;

TEST(DelaySyncTest, NoteValuesGiveTheKnobOfTheirTime) {
    struct Case {
        double bpm;
        int index;
        double knob;
    };
    // A beat lasts 60000 / bpm ms and index 10 is two beats, so at 20 bpm two beats of 3000 ms
    // make 6000. The knob is not proportional to time: 500 ms in a range of 2 to 2000 sits at
    // 0.58.
    const Case cases[] = {
        {0.0, 8, 0.58348},          // no tempo counts as 120: a quarter is 500 ms
        {std::nan(""), 8, 0.58348},
        {120.0, 5, 0.404869556},    // a new slot's time: an eighth at 120 is 250 ms
        {20.0, 10, 1.0},            // 6000 ms is held at 2000 ms
        {1e9, 0, 0.0},              // below 2 ms is held at 2 ms
        {120.0, 99, 0.78484},       // the index is clamped to 1/2 (1000 ms)
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(delayTimeForSync(c.bpm, c.index), c.knob, 1e-5) << c.bpm << " " << c.index;
    }
    // The rounded 0.404869556 of a new slot lies 1.3e-8 below the exact value.
    EXPECT_NEAR(delayTimeForSync(120.0, 5), 0.404869556, 2e-8);
    // Compared exactly: the default must be the function's own result, not the rounded figure,
    // which would fail here.
    EXPECT_EQ(VoiceSettings{}.time, delayTimeForSync(120.0, 5));
    EXPECT_EQ(syncNoteName(-3), "1/32");
    EXPECT_EQ(syncNoteName(7), "1/8.");
    EXPECT_EQ(syncNoteName(40), "1/2");
}

TEST(ChipFoldTest, OnlyChipModeOnFoldsAndOnlyKnownEngines) {
    synths::ChipSettings chip;
    ParamValues params{{"vcf_freq", 0.7}};
    // The mode is still off, so vcf_freq stays, although the fold writes it for wave 3.
    foldChipIntoParams("bobby", params, chip);
    EXPECT_EQ(params, (ParamValues{{"vcf_freq", 0.7}}));
    chip.on = true;
    foldChipIntoParams("harp", params, chip);
    EXPECT_EQ(params.size(), 1u);

    struct Case {
        const char* engine;
        int wave;
        const char* param;
        double value;
    };
    const Case cases[] = {
        {"bobby", 0, "dco_pwm", 0.8024}, {"bobby", 3, "vcf_freq", 0.3},
        {"bobby", 4, "dco_noise", 1.0},  {"bobby", 9, "dco_pulse", 0.0},  // wave clamped to noise
        {"brown", 1, "dco_pwm", 0.55},   {"brown", 3, "vcf_cutoff", 0.35},
        {"brown", 4, "mix_pulse", 0.0},  {"millie", 0, "vco1_pw", 0.125},
        {"millie", 3, "vco3_mix", 0.0},  {"millie", 4, "vco1_mix", 0.5},
        {"millie", -1, "vco1_pw", 0.125},
    };
    for (const Case& c : cases) {
        ParamValues folded;
        // chip.on is still set from above. Each case starts from an empty map, so a value found
        // came from the fold, and at() throws if the fold wrote none. Waves are held to 0 to 4, so
        // -1 folds as wave 0.
        chip.wave = c.wave;
        foldChipIntoParams(c.engine, folded, chip);
        EXPECT_EQ(folded.at(c.param), c.value) << c.engine << " " << c.wave << " " << c.param;
    }
}

TEST(ChipFoldTest, EveryFoldedIdIsAParameterOfItsEngine) {
    synths::ChipSettings chip;
    chip.on = true;
    for (const std::string& id : synths::engineIds()) {
        ParamValues folded;
        foldChipIntoParams(id, folded, chip);
        // Without this an engine that folds nothing would pass the loop below unchecked.
        EXPECT_FALSE(folded.empty());
        const auto engine = synths::createEngine(id);
        for (const auto& entry : folded) EXPECT_GE(engine->findParam(entry.first), 0) << entry.first;
    }
}

TEST(EngineIndexTest, UnknownIdsPlayOnTheFirstEngine) {
    EXPECT_EQ(engineIndexOf("bobby"), 0);
    EXPECT_EQ(engineIndexOf("millie"), 1);
    EXPECT_EQ(engineIndexOf("brown"), 2);
    EXPECT_EQ(engineIndexOf("Brown"), 0);
    EXPECT_TRUE(engineHasPolySwitch("brown"));
    EXPECT_FALSE(engineHasPolySwitch("bobby"));
    EXPECT_TRUE(engineHasUnison("millie"));
    EXPECT_FALSE(engineHasUnison("brown"));
}

// A slot's records pushed to a slot host with the real engines.
class SlotSoundPushTest : public ::testing::Test {
protected:
    SlotSoundRecords records() const { return {sound, voice, chip, reverb}; }
    double pushed(const std::string& id) {
        // Reads from the engine of the sound as it stands now, so sound.engine must not change
        // between a push and its checks.
        return synth.engines()[engineIndexOf(sound.engine)]->paramValue(id);
    }

    Sound sound;
    VoiceSettings voice;
    ChipSettings chip;
    ReverbSettings reverb;
    synths::SlotSynth synth{kRate};
};

TEST_F(SlotSoundPushTest, ChipTriangleFoldsOnlyThePushedCopy) {
    sound.params = {{"vcf_freq", 0.8}, {"vcf_kybd", 0.0}, {"dco_pwm", 0.6}, {"env_a", 0.4}};
    chip.on = true;
    chip.wave = 3;
    // Folding must work on a copy: if 0.3 replaced the stored 0.8, switching chip mode off could
    // not bring the old value back.
    const Sound stored = sound;
    pushSlotSoundTo(synth, records(), 120.0);
    EXPECT_EQ(pushed("vcf_freq"), 0.3);
    EXPECT_EQ(pushed("vcf_kybd"), 1.0);
    EXPECT_EQ(pushed("dco_pwm"), 0.0);
    EXPECT_EQ(pushed("env_a"), 0.4);
    EXPECT_EQ(sound, stored);
}

TEST_F(SlotSoundPushTest, PushResetsTheEngineAndFoldsTheVoice) {
    const auto fresh = synths::makeBobby();
    // env_r is not in sound.params, so a push without a reset would leave this stray 0.99 in the
    // engine.
    synth.engines()[0]->queueParam("env_r", 0.99);
    sound.params = {{"vcf_freq", 0.25}};
    voice.unison = true;
    voice.delay = true;
    voice.mix = 0.7;
    pushSlotSoundTo(synth, records(), 120.0);
    EXPECT_EQ(pushed("env_r"), fresh->paramValue("env_r"));
    EXPECT_EQ(pushed("vcf_freq"), 0.25);
    EXPECT_EQ(pushed("unison"), 1.0);
    EXPECT_EQ(pushed("dly_on"), 1.0);
    EXPECT_DOUBLE_EQ(pushed("dly_mix"), 0.7);
}

TEST_F(SlotSoundPushTest, PadOffsetsAndOverridesArePushed) {
    sound.params = {{"vcf_freq", 0.5}};
    sound.pads[0] = {1.0, 0.0};
    pushSlotSoundTo(synth, records(), 120.0);
    EXPECT_DOUBLE_EQ(pushed("vcf_freq"), 0.8);

    sound.pads[0] = {0.0, 0.0};
    sound.padOverrides[{0, 0}] = PadDirection{false, {{"vcf_freq", 0.1}}};
    pushSlotSoundTo(synth, records(), 120.0);
    EXPECT_DOUBLE_EQ(pushed("vcf_freq"), 0.5);  // centred: the override moves nothing

    // The override's 0.1 stands in for the map's 0.3, and left mirrors it: 0.5 - 0.5 * 0.1 is
    // 0.45. Centring the pad then gives 0.5 again, so offsets start from the stored value each
    // time and do not pile up.
    sound.pads[0] = {-0.5, 0.0};
    pushPadOffsetsTo(synth, records());
    EXPECT_DOUBLE_EQ(pushed("vcf_freq"), 0.45);  // the mirrored left of the override
    sound.pads[0] = {0.0, 0.0};
    pushPadOffsetsTo(synth, records());
    EXPECT_DOUBLE_EQ(pushed("vcf_freq"), 0.5);
}

TEST(SlotSoundPushEngineTest, SelectsTheSoundsEngineAndHandsOnTheTempo) {
    std::vector<std::unique_ptr<synths::SynthEngine>> engines;
    std::array<test::LoggingEngine*, 3> logging{};
    for (int i = 0; i < 3; ++i) {
        auto engine = std::make_unique<test::LoggingEngine>(synths::engineIds()[i]);
        // Taken before the move hands ownership on; the pointers stay valid as long as synth
        // lives.
        logging[i] = engine.get();
        engines.push_back(std::move(engine));
    }
    synths::SlotSynth synth(kRate, std::move(engines));
    // Drops what construction logged, so the calls found below come from the push and the render.
    for (auto* engine : logging) engine->log.clear();

    Sound sound;
    sound.engine = "brown";
    sound.params = {{"cut", 0.75}};
    const VoiceSettings voice;
    const ChipSettings chip;
    const ReverbSettings reverb;
    pushSlotSoundTo(synth, {sound, voice, chip, reverb}, 97.0);
    EXPECT_EQ(synth.tempo.load(), 97.0);

    std::array<float, wa::kQuantumFrames> left{}, right{};
    float* outputs[] = {left.data(), right.data()};
    synth.render(outputs, 2, 0.0);
    EXPECT_TRUE(logging[0]->renderCalls.empty());
    EXPECT_FALSE(logging[2]->renderCalls.empty());
    EXPECT_FALSE(logging[2]->calls("setTempo 97").empty());
    EXPECT_FALSE(logging[2]->calls("setParam 0 0.75").empty());

    sound.engine = "organ";  // an id outside the list plays on the first engine
    pushSlotSoundTo(synth, {sound, voice, chip, reverb}, 97.0);
    synth.render(outputs, 2, wa::kQuantumFrames / kRate);
    EXPECT_FALSE(logging[0]->renderCalls.empty());
}

}  // namespace
}  // namespace lr8::files
