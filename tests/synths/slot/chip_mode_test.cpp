/*
 * Tests chip mode at two levels: the whole slot host, with its arpeggiator, vibrato and output
 * stage, and ChipOutput alone. Host tests set the chip settings, queue events, render quanta and
 * then read the logging engine's calls, which are strings ending in "@" and the frame. ChipOutput
 * tests call restart() on a new stage and let process() rewrite small buffers in place. Output
 * settings in braces stand in the order bits, rate, steps, width.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "support/logging_engine.h"
#include "support/render_rate.h"
#include "support/wav_writer.h"
#include "synths/slot/arpeggiator.h"
#include "synths/slot/chip_output.h"
#include "synths/slot/engine_values.h"
#include "synths/slot/slot_synth.h"
#include "wa/render_quantum.h"

namespace lr8::synths {
namespace {

using enum SlotEventType;

using test::LoggingEngine;

using test::kSampleRate;
constexpr double kChipFrame = 1.0 / kSampleRate;

// A slot host with one logging engine in chip mode; reverb stays off.
class ChipModeTest : public ::testing::Test {
protected:
    ChipModeTest() : host(kSampleRate, makeEngines()) {}

    // Ownership goes to the list and on to the host; the raw pointer kept here lets tests read the
    // log and set the level, and is good only while the host holds the engine.
    std::vector<std::unique_ptr<SynthEngine>> makeEngines() {
        std::vector<std::unique_ptr<SynthEngine>> list;
        auto owned = std::make_unique<LoggingEngine>();
        engine = owned.get();
        list.push_back(std::move(owned));
        return list;
    }

    // Chip mode with a transparent output stage unless the test sets one.
    void chipOn(int arp, double vibrato = 0.0, ChipOutputSettings output = {}) {
        ChipSettings settings;
        settings.on = true;
        settings.arp = arp;
        settings.vibrato = vibrato;
        settings.bits = output.bits;
        settings.rate = output.rate;
        settings.steps = output.steps;
        settings.width = output.width;
        host.setChip(settings);
    }

    // The host gets the quantum's start time, so the clock moves on only after the call. left and
    // right then hold the newest quantum alone.
    void render() {
        float* outputs[] = {left.data(), right.data()};
        host.render(outputs, 2, now);
        now += wa::kQuantumFrames * kChipFrame;
    }

    // Renders whole quanta, so it can run past the end by part of one.
    void renderFor(double seconds) {
        const double end = now + seconds;
        while (now < end) render();
    }

    // Time 0.0 means at once: the event takes effect in the next rendered quantum. A failed ASSERT
    // here leaves only this helper, and the test goes on.
    void send(SlotEventType type, int key, double value = 1.0) {
        ASSERT_TRUE(host.queueEvent({type, key, value, 0.0}));
    }

    // Gives the keys in playing order. Seven characters skip "noteOn ", and stoi stops at the
    // space after the key.
    std::vector<int> notesOn() const {
        std::vector<int> keys;
        for (const std::string& entry : engine->calls("noteOn ")) keys.push_back(std::stoi(entry.substr(7)));
        return keys;
    }

    // Must stay declared before host: members initialise in this order, and host's initialiser
    // calls makeEngines(), which sets this pointer. Declared after it, the nullptr would overwrite
    // the engine.
    LoggingEngine* engine = nullptr;
    SlotSynth host;
    double now = 0.0;
    std::array<float, wa::kQuantumFrames> left{};
    std::array<float, wa::kQuantumFrames> right{};
};

TEST_F(ChipModeTest, ArpeggiatorPlaysTheChordInEachModesOrder) {
    struct Case {
        int mode;
        std::vector<int> expected;
    };
    // Every mode opens on 60, the first key sent. Up-down plays its end notes once per turn,
    // giving a cycle of four: 60, 64, 67, 64.
    const Case cases[] = {
        {ArpUp, {60, 64, 67, 60, 64, 67, 60, 64}},
        {ArpDown, {60, 67, 64, 60, 67, 64, 60, 67}},
        {ArpUpDown, {60, 64, 67, 64, 60, 64, 67, 64}},
    };
    // chipOn sets no arpeggio rate, so 0.6 has to agree with the default in ChipSettings for the
    // frame check below to hold.
    const int step = arpStepLength(kSampleRate, 0.6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Log frames count from framesRendered, so zeroing it makes each mode's first note land at
        // @0.
        engine->log.clear();
        engine->framesRendered = 0;
        chipOn(c.mode);
        for (int key : {60, 64, 67}) send(NoteOn, key);
        while (notesOn().size() < c.expected.size()) render();
        EXPECT_EQ(notesOn(), c.expected);
        const auto ons = engine->calls("noteOn ");
        EXPECT_EQ(ons[0], "noteOn 60 127 @0");
        EXPECT_EQ(ons[1], "noteOn " + std::to_string(c.expected[1]) + " 127 @" + std::to_string(step));
        // Releasing the keys and leaving chip mode, each followed by a render, keeps held notes
        // out of the next case.
        for (int key : {60, 64, 67}) send(NoteOff, key);
        render();
        host.setChip({});
        render();
    }
}

TEST_F(ChipModeTest, OneHeldKeyNeverRetriggers) {
    for (int mode : {ArpUp, ArpDown, ArpUpDown}) {
        engine->log.clear();
        chipOn(mode);
        send(NoteOn, 62, 0.5);
        renderFor(0.5);
        const auto ons = engine->calls("noteOn");
        ASSERT_EQ(ons.size(), 1u) << "mode " << mode;
        // Velocity 0.5 becomes 64 (63.5 rounded up). The frame is cut off because it differs
        // between modes.
        EXPECT_EQ(ons[0].substr(0, 13), "noteOn 62 64 ");
        send(NoteOff, 62);
        render();
        EXPECT_EQ(engine->calls("noteOff").size(), 1u);
    }
}

TEST_F(ChipModeTest, ReleasingTheLastKeySendsExactlyOneNoteOff) {
    chipOn(ArpUp);
    for (int key : {60, 64, 67}) send(NoteOn, key);
    renderFor(0.1);
    // Each arpeggio step may already have logged a note off, so only the increase counts. All
    // three releases then arrive in one quantum, and just the sounding key may be ended.
    const std::size_t offsBefore = engine->calls("noteOff").size();
    const int sounding = notesOn().back();
    for (int key : {67, 60, 64}) send(NoteOff, key);
    renderFor(0.2);
    const auto offs = engine->calls("noteOff");
    ASSERT_EQ(offs.size(), offsBefore + 1);
    EXPECT_EQ(offs.back().substr(0, 11), "noteOff " + std::to_string(sounding) + " ");
}

TEST_F(ChipModeTest, HeldListIgnoresRepeatsAndASeventeenthKey) {
    chipOn(ArpUp);
    for (int key = 40; key < 57; ++key) send(NoteOn, key);  // 17 keys
    send(NoteOn, 40);
    const int step = arpStepLength(kSampleRate, 0.6);
    while (engine->framesRendered <= 16 * step) render();
    // The list stays in playing order. Notes start at multiples of step, so rendering past frame
    // 16 * step gives 17 of them: keys 40 to 55, then 40 again. Key 56 found the held list full,
    // and the second 40 added nothing.
    std::vector<int> sorted = notesOn();
    EXPECT_EQ(sorted.size(), 17u);
    EXPECT_EQ(sorted[16], 40) << "after 16 distinct keys the arpeggio wraps";
    EXPECT_EQ(*std::max_element(sorted.begin(), sorted.end()), 55);
    send(NoteOff, 56);  // never held: goes straight to the engine
    render();
    EXPECT_EQ(engine->calls("noteOff 56").size(), 1u);
}

TEST_F(ChipModeTest, SwitchingTheArpeggiatorOffReleasesItsNote) {
    chipOn(ArpUp);
    send(NoteOn, 60);
    render();
    host.setChip({});
    render();
    // The key is still held. One quantum has played, so the change takes effect at the start of
    // the next, frame 128.
    EXPECT_EQ(engine->calls("noteOff"), (std::vector<std::string>{"noteOff 60 @128"}));
}

TEST_F(ChipModeTest, VibratoStartsAQuarterSecondAfterTheNoteAndStaysWithinDepth) {
    chipOn(ArpOff, 1.0);
    send(NoteOn, 60);
    renderFor(1.0);
    const auto bends = engine->calls("pitchBend");
    ASSERT_FALSE(bends.empty());
    const long long firstFrame = std::stoll(bends[0].substr(bends[0].find('@') + 1));
    // The first bend may come up to a sixtieth of a second after the delay: at 48 kHz, after frame
    // 12000 and by frame 12800.
    EXPECT_GT(firstFrame, 0.25 * kSampleRate);
    EXPECT_LE(firstFrame, 0.25 * kSampleRate + kSampleRate / 60.0);
    // Starting at the opposite ends of the bend range makes the first value replace both.
    int lowest = 16383, highest = 0;
    for (const std::string& bend : bends) {
        const int value = std::stoi(bend.substr(10));
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    EXPECT_EQ(highest, bendPosition(0.3));
    EXPECT_NEAR(lowest, bendPosition(-0.3), 1);
}

TEST_F(ChipModeTest, NoVibratoSendsNoBendsAndChipOffRestoresTheReceivedBend) {
    chipOn(ArpOff, 0.0);
    send(NoteOn, 60);
    renderFor(0.5);
    EXPECT_TRUE(engine->calls("pitchBend").empty());

    chipOn(ArpOff, 1.0);
    renderFor(0.1);
    send(PitchBend, 0, -1.5);  // stored as -1, sent as 0
    renderFor(0.1);
    EXPECT_EQ(engine->calls("pitchBend 0 ").size(), 1u);
    host.setChip({});
    render();
    // The trailing space tells position 1 from longer numbers that begin with 1.
    EXPECT_EQ(engine->calls("pitchBend").back().substr(0, 12), "pitchBend 1 ");
}

TEST(ChipOutputTest, BitDepthQuantisesToItsSteps) {
    struct Case {
        double bits;
        float input;
        float expected;
    };
    // With bits at 1 the grid is 0.125: 0.3 is 2.4 steps and goes to 2, 0.33 is 2.64 and goes to
    // 3, and -0.0625 is exactly half a step and rounds away from zero. With bits at 0 a grid of
    // 1/32768 remains.
    const Case cases[] = {
        {1.0, 0.3f, 0.25f},
        {1.0, 0.33f, 0.375f},
        {1.0, -0.0625f, -0.125f},
        {1.0, 0.01f, 0.0f},
        {0.0, 0.3f, static_cast<float>(std::round(32768.0 * 0.3f) / 32768.0)},
    };
    for (const Case& c : cases) {
        ChipOutput stage;
        stage.restart();
        std::array<float, 4> left{}, right{};
        left.fill(c.input);
        right.fill(c.input);
        stage.process(left.data(), right.data(), 4, kSampleRate, {c.bits, 0.0, 0.0, 0.5});
        EXPECT_EQ(left[3], c.expected) << c.bits << " " << c.input;
        EXPECT_EQ(right[3], c.expected);
    }
}

TEST(ChipOutputTest, RateOneHoldsEachSampleForTwelveFrames) {
    ChipOutput stage;
    stage.restart();
    std::vector<float> left(4800), right(4800);
    // A rising ramp has no equal neighbours, so any repeat comes from the hold. Its step of 1/8192
    // is four steps of the 1/32768 grid, so rounding cannot merge samples.
    for (std::size_t n = 0; n < left.size(); ++n) left[n] = right[n] = static_cast<float>(n) / 8192.0f;
    stage.process(left.data(), right.data(), static_cast<int>(left.size()), kSampleRate, {0.0, 1.0, 0.0, 0.5});
    test::writeWavMono("chip_output_rate1.wav", left, static_cast<int>(kSampleRate));
    std::vector<int> runs{1};
    for (std::size_t n = 1; n < left.size(); ++n) {
        if (left[n] == left[n - 1]) {
            ++runs.back();
        } else {
            runs.push_back(1);
        }
    }
    runs.pop_back();  // the last run is cut by the block's end
    // 4800 frames in holds of 12 give about 400 runs. The loop below leaves out the length of the
    // first.
    ASSERT_GT(runs.size(), 300u);
    EXPECT_EQ(left[0], 0.0f) << "the first frame is held at once";
    for (std::size_t i = 1; i < runs.size(); ++i) EXPECT_EQ(runs[i], 12) << "run " << i;
}

TEST(ChipOutputTest, StepsMoveASteadyLevelToTheNearestThreeDecibelStep) {
    ChipOutput stage;
    stage.restart();
    std::array<float, 64> left{}, right{};
    left.fill(0.3f);
    right.fill(0.3f);
    stage.process(left.data(), right.data(), 64, kSampleRate, {0.0, 0.0, 1.0, 0.5});
    // -10.46 dB rounds to -9 dB.
    EXPECT_NEAR(left[63], std::pow(10.0, -9.0 / 20.0), 1e-4);
    // process() overwrote the buffer, so the input is filled in again for a stage with steps off.
    left.fill(0.3f);
    ChipOutput untouched;
    untouched.restart();
    untouched.process(left.data(), right.data(), 64, kSampleRate, {0.0, 0.0, 0.0, 0.5});
    EXPECT_NEAR(left[63], 0.3f, 1e-4);
}

TEST(ChipOutputTest, WidthScalesTheSideSignal) {
    struct Case {
        double width;
        float left;
        float right;
    };
    // Input left 0.5, right 0.25: mid 0.375, side 0.125.
    const Case cases[] = {{0.5, 0.5f, 0.25f}, {0.0, 0.375f, 0.375f}, {1.0, 0.625f, 0.125f}};
    for (const Case& c : cases) {
        ChipOutput stage;
        stage.restart();
        std::array<float, 2> left{0.5f, 0.5f}, right{0.25f, 0.25f};
        stage.process(left.data(), right.data(), 2, kSampleRate, {0.0, 0.0, 0.0, c.width});
        EXPECT_EQ(left[1], c.left) << c.width;
        EXPECT_EQ(right[1], c.right) << c.width;
    }
}

TEST_F(ChipModeTest, ChipStageRunsOnTheHostBlock) {
    chipOn(ArpOff, 0.0, {1.0, 0.0, 0.0, 0.5});
    engine->level = 0.3f;
    render();
    EXPECT_EQ(left[10], 0.25f);
    host.setChip({});
    render();
    // With chip mode off the level returns exactly, without even the 1/32768 rounding that bits 0
    // would apply.
    EXPECT_EQ(left[10], 0.3f);
}

TEST_F(ChipModeTest, OutputStageRecoversFromAnInfiniteSample) {
    chipOn(ArpOff, 0.0, {0.0, 0.0, 1.0, 0.5});
    // Drops earlier calls, so the count below covers only what the infinite sample causes.
    engine->log.clear();
    engine->level = std::numeric_limits<float>::infinity();
    render();
    EXPECT_EQ(left[0], 0.0f) << "the guard silences the quantum";
    engine->level = 0.25f;
    // Ten quanta give the stage time to follow the new level; an infinity kept in its state would
    // still show in the last frame.
    for (int i = 0; i < 10; ++i) render();
    EXPECT_EQ(engine->calls("prepare").size(), 1u) << "only the broken quantum re-prepares";
    EXPECT_NEAR(left[127], std::pow(10.0, -12.0 / 20.0), 1e-3);  // -12.04 dB steps to -12 dB
}

}  // namespace
}  // namespace lr8::synths
