#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/render_rate.h"
#include "support/signal_checks.h"
#include "support/synth_render.h"
#include "support/wav_writer.h"
#include "synths/bobby/bobby.h"
#include "synths/slot/slot_synth.h"

namespace lr8::synths {
namespace {

using enum SlotEventType;

using test::kSampleRate;

using test::Stereo;

// One second of note 69 on bobby (engine index 0) through a slot host, with
// BOBBY_CAL set to `calibration` (unset when empty) while the host is built.
Stereo renderNote69(const std::string& calibration = "") {
    if (calibration.empty()) {
        unsetenv("BOBBY_CAL");
    } else {
        setenv("BOBBY_CAL", calibration.c_str(), 1);
    }
    SlotSynth slot(kSampleRate);
    unsetenv("BOBBY_CAL");
    slot.selectEngine(0);
    slot.queueEvent(SlotEvent{NoteOn, 69, 1.0, 0.0});

    constexpr int kQuanta = 375;  // 1 s
    Stereo out{std::vector<float>(kQuanta * 128), std::vector<float>(kQuanta * 128)};
    for (int q = 0; q < kQuanta; ++q) {
        float* outputs[2] = {out.left.data() + q * 128, out.right.data() + q * 128};
        slot.render(outputs, 2, q * 128 / kSampleRate);
    }
    return out;
}

// About half a second of one key on a fresh engine with some parameters and a bend.
Stereo renderEngine(int key, const std::vector<std::pair<const char*, double>>& params, int bend = 8192) {
    unsetenv("BOBBY_CAL");
    Bobby bobby;
    for (const auto& [id, value] : params) bobby.queueParam(id, value);
    bobby.prepare(kSampleRate, 128);
    bobby.pitchBend(bend);
    bobby.noteOn(key, 100);
    return test::renderSynth(bobby, 188 * 128);
}

TEST(BobbyRender, BendTuneAndRangeSetThePitch) {
    struct Case {
        const char* what;
        int bend;
        std::vector<std::pair<const char*, double>> params;
        double hz;
    };
    const Case cases[] = {
        {"bend up two semitones", 16383, {}, 440.0 * std::pow(2.0, 2.0 / 12.0)},
        {"bend down two semitones", 0, {}, 440.0 * std::pow(2.0, -2.0 / 12.0)},
        {"bend range of twelve", 16383, {{"bend_dco", 1.0}}, 880.0},
        {"tune up", 8192, {{"tune", 1.0}}, 480.0},
        {"tune down", 8192, {{"tune", 0.0}}, 400.0},
        {"16 foot", 8192, {{"dco_range", 0.0}}, 220.0},
        {"4 foot", 8192, {{"dco_range", 1.0}}, 880.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Stereo out = renderEngine(69, c.params, c.bend);
        const double hz = test::signal::crossingFrequency(out.left, kSampleRate, 4800);
        EXPECT_LT(std::fabs(test::signal::cents(hz, c.hz)), 1.0) << hz << " Hz";
    }
}

TEST(BobbyRender, ChorusOnAloneGivesChorusOneOnAFreshEngine) {
    const Stereo dry = renderEngine(60, {});
    const Stereo chorus = renderEngine(60, {{"chorus_on", 1.0}});
    const Stereo modeOne = renderEngine(60, {{"chorus_on", 1.0}, {"chorus_mode", 1.0 / 3}});
    const Stereo modeTwo = renderEngine(60, {{"chorus_on", 1.0}, {"chorus_mode", 2.0 / 3}});
    EXPECT_EQ(dry.left, dry.right);
    EXPECT_NE(chorus.left, chorus.right);
    EXPECT_EQ(chorus.left, modeOne.left);
    EXPECT_EQ(chorus.right, modeOne.right);
    EXPECT_NE(chorus.left, modeTwo.left);
}

TEST(BobbyRender, SlotHostPlaysNote69AtConcertPitch) {
    const Stereo out = renderNote69();
    test::writeWav("bobby_note69.wav", out.left, out.right, static_cast<int>(kSampleRate));

    float peak = 0.0f;
    for (std::size_t i = 0; i < out.left.size(); ++i) {
        ASSERT_TRUE(std::isfinite(out.left[i]) && std::isfinite(out.right[i])) << i;
        ASSERT_LE(std::fabs(out.left[i]), 3.981f);
        ASSERT_LE(std::fabs(out.right[i]), 3.981f);
        peak = std::max(peak, std::fabs(out.left[i]));
    }
    EXPECT_GT(peak, 0.05f);
    EXPECT_EQ(out.left, out.right);  // chorus and delay are off by default

    const double frequency = test::signal::crossingFrequency(out.left, kSampleRate, 4800);
    const double cents = test::signal::cents(frequency, 440.0);
    EXPECT_LT(std::fabs(cents), 1.0) << frequency << " Hz";
    // The measurement resolves far finer than the cent: note 69 lies on the
    // key tuning curve between 66 (-0.49 cent) and 72 (-0.45 cent), and the
    // 0.47 cent it is flat by shows up here (a dropped or inverted key
    // tuning would still be within 1 cent of 440 Hz).
    EXPECT_NEAR(cents, -0.47, 0.05) << frequency << " Hz";
    const double falling =
        test::signal::crossingFrequency(out.left, kSampleRate, 4800, test::signal::Crossing::Falling);
    EXPECT_NEAR(test::signal::cents(falling, 440.0), -0.47, 0.05) << falling << " Hz";
}

TEST(BobbyRender, OutGainCalibrationScalesTheOutput) {
    const Stereo plain = renderNote69();
    const Stereo doubled = renderNote69("outGain=2.06");
    double largestError = 0.0;
    for (std::size_t i = 0; i < plain.left.size(); ++i) {
        largestError = std::max(largestError, std::fabs(doubled.left[i] - 2.0 * plain.left[i]));
    }
    EXPECT_LT(largestError, 1e-5);
}

TEST(BobbyRender, MalformedCalibrationEntriesChangeNothing) {
    const Stereo plain = renderNote69();
    const Stereo skipped = renderNote69("nonsense=5,,=3,outGain, outGain=9,outgain=7");
    EXPECT_EQ(skipped.left, plain.left);
    EXPECT_EQ(skipped.right, plain.right);
}

}  // namespace
}  // namespace lr8::synths
