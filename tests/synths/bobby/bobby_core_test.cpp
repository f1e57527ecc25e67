/*
 * Plays notes on a BobbyCore and checks the rendered samples, or the state of voice 0, against
 * worked-out values or a second run. Controls are written through controlSlot and constants
 * through setCalibration, then a note starts and render calls move time forward. Runs that are
 * compared each get a new core, and the exact comparisons depend on equal settings giving equal
 * samples, noise included. Stage and level checks read the voice between render calls, so the
 * number of frames rendered so far matters.
 */
#include "synths/bobby/bobby_core.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/render_rate.h"
#include "support/signal_checks.h"
#include "support/synth_render.h"
#include "support/wav_writer.h"

namespace lr8::synths {
namespace {

using test::kSampleRate;

// Control ids the tests set.
enum : int {
    // These must match the core's own ids, or a test would quietly set a different control.
    kVolume = 0,
    kVcfRes = 15,
    kVcaMode = 21,
    kDcoSaw = 10,
    kDcoSub = 12,
    kDcoNoise = 13,
    kDlyOn = 22,
    kDlyTime = 25,
    kDlyFb = 26,
    kDlyMix = 28,
    kEnvA = 35,
    kEnvS = 37,
    kEnvR = 38,
    kChorusOn = 54,
    kChorusMode = 55,
};

using test::Stereo;

// The variable is cleared before the core is built, so a value in the shell that runs the tests
// cannot reach it.
std::unique_ptr<BobbyCore> freshCore() {
    unsetenv("BOBBY_CAL");
    return std::make_unique<BobbyCore>(kSampleRate);
}

// Carries on from the core's present state, so successive calls form one continuous signal. The
// last block may be short: 480 frames go out as 128, 128, 128 and 96.
Stereo render(BobbyCore& core, int frames, int block = 128) {
    Stereo out{std::vector<float>(frames), std::vector<float>(frames)};
    for (int start = 0; start < frames; start += block) {
        const int count = std::min(block, frames - start);
        core.render(out.left.data() + start, out.right.data() + start, count);
    }
    return out;
}

// A core playing note 60 with some settings, rendered for `frames`.
Stereo playNote(const std::vector<std::pair<int, double>>& settings, int frames,
                const std::vector<std::pair<std::string, double>>& calibration = {}) {
    // Settings and calibration go in before the note on, so the note has them from its first
    // sample.
    auto core = freshCore();
    for (const auto& [id, value] : settings) *core->controlSlot(id) = value;
    for (const auto& [name, value] : calibration) core->setCalibration(name, value);
    core->noteOn(60, 100);
    return render(*core, frames);
}

using test::signal::peak;

// Least-squares gain of b over a.
double gainOver(const std::vector<float>& a, const std::vector<float>& b) {
    // The g that minimises the sum of (b - g x a) squared is sum(ab) / sum(aa); b = 2a gives 2. It
    // needs an a that is not silent and a b at least as long.
    double ab = 0.0, aa = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ab += static_cast<double>(a[i]) * b[i];
        aa += static_cast<double>(a[i]) * a[i];
    }
    return ab / aa;
}

TEST(BobbyCore, VolumeFactorFollowsTheVolumeCurve) {
    const Stereo reference = playNote({}, 4800);
    struct Case {
        double volume;
        double factor;  // relative to the default volume, which is 0 dB
    };
    // At 0.25 the curve stands at -33.91 dB, and -33.91 / 20 + 1.1115 = -0.584, whose power of ten
    // is 0.2606. The 1.1115 is thus the 22.23 dB that makes the factors relative to the default
    // volume.
    const Case cases[] = {
        {0.25, 0.2606},
        {1.0, 5.63},
        // below the curve: -33.91 dB minus 22.7 x ln(0.25 / v)
        {0.125, std::pow(10.0, (-33.91 - 22.7 * std::log(2.0)) / 20.0 + 1.1115)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        const Stereo out = playNote({{kVolume, c.volume}}, 4800);
        EXPECT_NEAR(gainOver(reference.left, out.left), c.factor, c.factor * 1e-3);
    }
    const Stereo silent = playNote({{kVolume, 0.0}}, 4800);
    EXPECT_EQ(peak(silent.left), 0.0f);
}

TEST(BobbyCore, ResonanceUpToAQuarterAddsNothing) {
    const Stereo none = playNote({{kVcfRes, 0.0}}, 2400);
    const Stereo quarter = playNote({{kVcfRes, 0.25}}, 2400);
    const Stereo half = playNote({{kVcfRes, 0.5}}, 2400);
    // Compared bit for bit, so even a tiny effect of resonance in the lower quarter would fail.
    EXPECT_EQ(none.left, quarter.left);
    EXPECT_NE(none.left, half.left);
}

// Frames (rendered one at a time) that voice 0 spends in each envelope stage
// after a note on, until it first reaches `until`.
std::vector<int> framesPerStage(BobbyCore& core, BobbyStage until, int limit) {
    // Indexed by the stage's numeric value, so each stage must stay below 5. The stage is read
    // before rendering, which counts a frame for the stage it starts in. If the limit runs out
    // first, the counts come back without `until` having been reached.
    std::vector<int> frames(5, 0);
    float l, r;
    for (int i = 0; i < limit && core.voice(0).stage != until; ++i) {
        ++frames[static_cast<int>(core.voice(0).stage)];
        core.render(&l, &r, 1);
    }
    return frames;
}

TEST(BobbyCore, AttackZeroReachesFullLevelInAboutPointSixThreeMilliseconds) {
    auto core = freshCore();
    *core->controlSlot(kEnvA) = 0.0;
    core->noteOn(60, 100);
    const std::vector<int> frames = framesPerStage(*core, BobbyStage::Decay, 1000);
    // tau = 0.5 ms / 0.5465; rising toward 2 it crosses 1 after tau x ln 2.
    const double expected = 0.0005 / 0.5465 * std::log(2.0) * kSampleRate;
    // 0.915 ms x 0.693 is 0.634 ms, or 30.4 frames at 48 kHz; the tolerance of one allows for
    // counting whole frames.
    EXPECT_NEAR(frames[static_cast<int>(BobbyStage::Attack)], expected, 1.0);
}

TEST(BobbyCore, SustainOneEndsTheDecayAtOnce) {
    auto core = freshCore();
    *core->controlSlot(kEnvS) = 1.0;
    core->noteOn(60, 100);
    const std::vector<int> frames = framesPerStage(*core, BobbyStage::Sustain, 1000);
    EXPECT_EQ(core->voice(0).stage, BobbyStage::Sustain);
    EXPECT_LE(frames[static_cast<int>(BobbyStage::Decay)], 1);  // at most one frame = two steps
    EXPECT_EQ(core->voice(0).level, 1.0);
}

TEST(BobbyCore, EnvModeFallsSilentWhenTheReleaseEndsGateModeFadesWithTheGate) {
    for (const double mode : {0.0, 0.5}) {
        SCOPED_TRACE(mode);
        auto core = freshCore();
        *core->controlSlot(kVcaMode) = mode;
        *core->controlSlot(kEnvR) = 0.0;  // 1.1 ms
        core->noteOn(60, 100);
        render(*core, 480);
        core->noteOff(60);
        // Called only to run the voice until it is idle; the counts are not needed.
        framesPerStage(*core, BobbyStage::Idle, 4800);
        ASSERT_EQ(core->voice(0).stage, BobbyStage::Idle);
        if (mode == 0.0) {
            EXPECT_EQ(core->voice(0).vcaLevel, 0.0);
        } else {
            // Still fading with the 1 ms gate and still rendered.
            const double atIdle = core->voice(0).vcaLevel;
            EXPECT_GT(atIdle, 1e-7);
            render(*core, 1);
            EXPECT_LT(core->voice(0).vcaLevel, atIdle);
            render(*core, 4800);
            EXPECT_LT(core->voice(0).vcaLevel, 1e-7);
            const double stopped = core->voice(0).vcaLevel;
            render(*core, 128);
            // A rendered voice would keep fading, so an exactly unchanged level shows that it is
            // being skipped.
            EXPECT_EQ(core->voice(0).vcaLevel, stopped);  // no longer rendered
        }
    }
}

TEST(BobbyCore, GateModeIgnoresALongRelease) {
    for (const double mode : {0.0, 0.5}) {
        SCOPED_TRACE(mode);
        auto core = freshCore();
        *core->controlSlot(kVcaMode) = mode;
        *core->controlSlot(kEnvR) = 1.0;  // 0.84 s
        core->noteOn(60, 100);
        render(*core, 2400);
        core->noteOff(60);
        const Stereo tail = render(*core, 4800);
        // The window lies well inside the 0.84 s release, so ENV mode must still be heard, while a
        // 1 ms gate has long closed.
        const float late = peak(tail.left, 2400, 4800);  // 50 to 100 ms after note off
        if (mode == 0.0) {
            EXPECT_GT(late, 0.05f);
        } else {
            EXPECT_LT(late, 1e-5f);
        }
    }
}

TEST(BobbyCore, IdleOscillatorsKeepRunning) {
    auto core = freshCore();
    core->noteOn(60, 100);
    render(*core, 480);
    core->noteOff(60);
    render(*core, 4800);
    ASSERT_EQ(core->voice(0).stage, BobbyStage::Idle);
    const double phase = core->voice(0).phase;
    // Seven frames are a small part of one cycle of note 60, about 183 frames at 48 kHz, so the
    // phase cannot have come round to the same value.
    render(*core, 7);
    EXPECT_NE(core->voice(0).phase, phase);
    EXPECT_GT(core->voice(0).lastIncrement, 0.0);
}

TEST(BobbyCore, ChorusModesSpreadOrKeepTheStereoImage) {
    struct Case {
        double mode;
        bool identicalSides;
    };
    const Case cases[] = {{0.0, true},  // the core's own 0 is no mode: chorus stays off
                          {1.0 / 3, false},
                          {2.0 / 3, false},
                          {1.0, true}};
    const Stereo dry = playNote({}, 9600);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const Stereo out = playNote({{kChorusOn, 1.0}, {kChorusMode, c.mode}}, 9600);
        // Mode times 3 gives the file suffixes 0 to 3, one for each case.
        test::writeWav("bobby_chorus_" + std::to_string(static_cast<int>(c.mode * 3)) + ".wav", out.left, out.right,
                       static_cast<int>(kSampleRate));
        EXPECT_EQ(out.left == out.right, c.identicalSides);
        // Equal sides alone do not mean the chorus is off: the last mode has them too, yet must
        // differ from the dry sound.
        EXPECT_EQ(out.left == dry.left, c.mode == 0.0);
    }
}

TEST(BobbyCore, OutputLowPassAndDualChorusHighPassFollowTheCalibration) {
    const Stereo plain = playNote({}, 2400);
    EXPECT_NE(playNote({}, 2400, {{"outLp", 0.0}}).left, plain.left);

    const std::vector<std::pair<int, double>> modeOne{{kChorusOn, 1.0}, {kChorusMode, 1.0 / 3}};
    const std::vector<std::pair<int, double>> dual{{kChorusOn, 1.0}, {kChorusMode, 1.0}};
    // cho3Hp may act in the dual mode only, so mode one has to stay identical to the last bit.
    EXPECT_EQ(playNote(modeOne, 2400, {{"cho3Hp", 200.0}}).left, playNote(modeOne, 2400).left);
    EXPECT_NE(playNote(dual, 2400, {{"cho3Hp", 200.0}}).left, playNote(dual, 2400).left);
}

TEST(BobbyCore, MixDriveZeroMeansNoSoftLimitInsteadOfADivisionByZero) {
    // Every source at full level drives the mix far above the knee.
    const std::vector<std::pair<int, double>> loud{{kDcoSaw, 1.0}, {kDcoSub, 1.0}, {kDcoNoise, 1.0}};
    const Stereo limited = playNote(loud, 4800);
    const Stereo driveZero = playNote(loud, 4800, {{"mixDrive", 0.0}});
    const Stereo kneeOutOfReach = playNote(loud, 4800, {{"mixKnee", 1e9}});
    EXPECT_GT(peak(driveZero.left), 0.05f);
    // A knee at 1e9 is never reached, so that run is the unlimited mix, and equality shows that
    // drive 0 switches the limit off. The peak test before it rules out two silent runs.
    EXPECT_EQ(driveZero.left, kneeOutOfReach.left);
    EXPECT_NE(driveZero.left, limited.left);
}

TEST(BobbyCore, NonsensicalCalibrationIsStoredButTheOutputStaysBounded) {
    struct Case {
        const char* name;
        double value;
    };
    // A VCF point below 0 and negative time constants make the model itself
    // produce NaN or diverge.
    const Case cases[] = {{"f3Top", -1.0}, {"vcaGateMs", -0.001}, {"chorusLp", -5000.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Chorus and GATE mode are both on so that the bad chorus and gate constants really take
        // part in the sound.
        auto core = freshCore();
        *core->controlSlot(kChorusOn) = 1.0;
        *core->controlSlot(kChorusMode) = 1.0 / 3;
        *core->controlSlot(kVcaMode) = 0.5;  // GATE
        ASSERT_TRUE(core->setCalibration(c.name, c.value));
        core->noteOn(60, 100);
        const Stereo out = render(*core, 9600);
        for (std::size_t i = 0; i < out.left.size(); ++i) {
            ASSERT_TRUE(std::isfinite(out.left[i]) && std::isfinite(out.right[i])) << i;
            ASSERT_LE(std::fabs(out.left[i]), 3.981f) << i;
            ASSERT_LE(std::fabs(out.right[i]), 3.981f) << i;
        }
    }
    auto core = freshCore();
    core->setCalibration("mixDrive", 0.0);
    EXPECT_EQ(core->calibration().mixDrive, 0.0);  // kept as given
}

TEST(BobbyCore, LongestDelayEchoesAfter96000Samples) {
    auto core = freshCore();
    *core->controlSlot(kDlyOn) = 1.0;
    *core->controlSlot(kDlyTime) = 1.0;
    *core->controlSlot(kDlyFb) = 0.0;
    *core->controlSlot(kDlyMix) = 1.0;  // wet only once the dry gain has faded
    *core->controlSlot(kEnvR) = 0.0;
    core->noteOn(60, 100);
    render(*core, 128);
    core->noteOff(60);
    // Long enough for the 96000-sample delay plus 4800 frames in which to find the echo.
    const Stereo out = render(*core, 96000 + 4800);
    test::writeWav("bobby_delay_2s.wav", out.left, out.right, static_cast<int>(kSampleRate));
    ASSERT_LT(peak(out.left, 4800, 95000), 1e-4f);  // dry faded, no echo yet
    // The check above found silence up to here, so the search can start late. The 1e-3 threshold
    // is ten times that check's limit, and the onset should come near 96000 - 128 = 95872.
    int onset = 95000;
    while (onset < static_cast<int>(out.left.size()) && std::fabs(out.left[onset]) < 1e-3f) ++onset;
    // The note started 128 frames before this render.
    EXPECT_NEAR(onset + 128, 96000, 40);
}

TEST(BobbyCore, SwitchedOffDelayRingsOutThenShutsDownAfterALineOfSilence) {
    auto core = freshCore();
    *core->controlSlot(kDlyOn) = 1.0;  // 250 ms, feedback 0.3
    *core->controlSlot(kEnvR) = 0.0;
    core->noteOn(60, 100);
    render(*core, 4800);
    core->noteOff(60);
    *core->controlSlot(kDlyOn) = 0.0;
    const Stereo tail = render(*core, 48000);
    // The window is the second quarter second after switching off, one 250 ms delay or more after
    // the note ended, so what sounds there is echo.
    EXPECT_GT(peak(tail.left, 12000, 24000), 0.01f);  // the echoes go on
    EXPECT_TRUE(core->delayActive());
    // Echoes of 0.3^n fall below 1e-7 within about 3.5 s; then 2 s of silence.
    render(*core, 48000 * 4);
    // 5 s have passed since the switch, short of the 3.5 + 2 = 5.5 s needed; the next 3 s bring it
    // to 8 s, well past it.
    EXPECT_TRUE(core->delayActive());
    render(*core, 48000 * 3);
    EXPECT_FALSE(core->delayActive());
}

}  // namespace
}  // namespace lr8::synths
