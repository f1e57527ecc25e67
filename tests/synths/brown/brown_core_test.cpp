/*
 * Plays keys into a BrownCore at 48 kHz and checks voice choice, glide, envelope stages, held keys
 * and controls, mostly by reading state instead of sound. Unless a test turns Poly on, a single
 * voice, number 0, follows the held keys. Envelope and glide move on as frames are rendered, so
 * the number of frames between two calls is part of each test. Tests that loop over cases share
 * one core and call reset() before setting the controls of the next case.
 */
#include "synths/brown/brown_core.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "synths/brown/brown_test_render.h"

namespace lr8::synths {
namespace {

namespace slot = brown_slot;

// The distances matter to the glide checks: E lies 4 semitones above C, and G lies 7 above it.
constexpr int kC = 60;
constexpr int kE = 64;
constexpr int kG = 67;

class BrownCoreTest : public ::testing::Test {
protected:
    // Frame counts in the tests rest on this rate: 4800 frames are 0.1 s.
    BrownCoreTest() { core.setSampleRate(48000.0); }

    std::vector<float> render(int frames) { return test::brown::renderCore(core, frames); }
    // Renders until voice 0 is in its decay (a fast attack).
    void settleIntoDecay() { render(4800); }

    // Stands for the whole instrument only while Poly is off.
    const BrownVoice& mono() const { return core.voice(0); }

    BrownCore core;
};

TEST_F(BrownCoreTest, PolyReusesAKeysVoiceAndStealsTheOldest) {
    core.setControl(slot::Poly, 1.0);
    for (int i = 0; i < 6; ++i) core.noteOn(0, 60 + i, 100);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(core.voice(i).key, 60 + i);

    core.noteOn(0, 62, 90);  // a repeated key keeps its voice
    // The voice index is the key's offset from 60, so key 62 belongs to voice 2. Its restart also
    // makes it the youngest, which decides the steals below.
    EXPECT_EQ(core.voice(2).key, 62);
    EXPECT_EQ(core.voice(2).velocity, 90);
    EXPECT_EQ(core.voice(2).envelope.stage(), BrownEnvelope::Attack);

    core.noteOn(0, 72, 100);  // the seventh key takes voice 0, started longest ago
    EXPECT_EQ(core.voice(0).key, 72);
    core.noteOn(0, 73, 100);  // then voice 1 (voice 2 was restarted later)
    EXPECT_EQ(core.voice(1).key, 73);

    core.noteOff(0, 63);
    EXPECT_FALSE(core.voice(3).gate);
    EXPECT_TRUE(core.voice(4).gate);
}

TEST_F(BrownCoreTest, MonoReturnsToAHeldKeyWithoutRetrigger) {
    struct Case {
        double envMode;
        double portaMode;
        bool glides;
    };
    const Case cases[] = {
        {0.0, 1.0, true},  {0.5, 1.0, true}, {1.0, 1.0, true},  // every "env_mode", glide "On"
        {1.0, 0.0, true},                                       // "Auto": the return is legato
        {1.0, 0.5, false},                                      // "Off"
    };
    for (const Case& c : cases) {
        // Both modes are traced because envMode 1.0 occurs in three of the cases.
        SCOPED_TRACE(c.envMode);
        SCOPED_TRACE(c.portaMode);
        // The previous case ends with C still held, which would turn this case's first note into a
        // legato one.
        core.reset();
        core.setControl(slot::EnvMode, c.envMode);
        core.setControl(slot::PortaMode, c.portaMode);
        core.setControl(slot::PortaAmount, 0.5);
        core.noteOn(0, kC, 100);
        core.noteOn(0, kE, 100);
        render(48000);  // in the decay, any glide up to E done
        core.noteOff(0, kE);
        EXPECT_EQ(mono().key, kC);
        EXPECT_TRUE(mono().gate);
        EXPECT_EQ(mono().envelope.stage(), BrownEnvelope::Decay);
        // A single frame is enough to tell the two apart: a glide from 64 has hardly moved and is
        // still above 63, while a jump is already at 60.
        render(1);
        if (c.glides) {
            EXPECT_GT(mono().glide.pitch(), kC + 3.0);  // gliding down from E
        } else {
            EXPECT_EQ(mono().glide.pitch(), kC);
        }
    }
}

TEST_F(BrownCoreTest, MonoLegatoRestartsTheEnvelopeOnlyInGateTrigMode) {
    struct Case {
        double envMode;
        bool restarts;
    };
    const Case cases[] = {{0.0, false}, {0.5, false}, {1.0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.envMode);
        core.reset();
        core.setControl(slot::EnvMode, c.envMode);
        core.noteOn(0, kC, 100);
        // The first attack must be over, or Attack after the second key would not prove a restart.
        // Nothing is rendered between that key and the check, so only noteOn can have changed the
        // stage.
        settleIntoDecay();
        core.noteOn(0, kE, 100);
        EXPECT_EQ(mono().key, kE);
        EXPECT_EQ(mono().envelope.stage() == BrownEnvelope::Attack, c.restarts);
    }
}

TEST_F(BrownCoreTest, MonoReleasesOnlyWhenTheLastHeldKeyGoes) {
    core.noteOn(0, kC, 100);
    core.noteOn(0, kE, 100);
    core.noteOff(0, kC);  // not the sounding key: nothing changes
    EXPECT_EQ(mono().key, kE);
    EXPECT_TRUE(mono().gate);
    core.noteOff(0, kG);  // never held: nothing
    EXPECT_TRUE(mono().gate);
    core.noteOff(0, kE);
    EXPECT_FALSE(mono().gate);
    // The early noteOff for C must have removed it from the held keys, although it left the
    // sounding voice alone.
    EXPECT_EQ(core.heldNoteCount(), 0);
}

TEST_F(BrownCoreTest, GlideFollowsTheModeAndNeverStartsTheFirstNote) {
    struct Case {
        double mode;
        bool legato;  // second key pressed while the first is held
        bool glides;
    };
    const Case cases[] = {
        {0.0, true, true},  {0.0, false, false},  // "Auto": legato only
        {0.5, true, false}, {0.5, false, false},  // "Off"
        {1.0, true, true},  {1.0, false, true},   // "On": always
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        SCOPED_TRACE(c.legato);
        core.reset();
        core.setControl(slot::PortaMode, c.mode);
        core.setControl(slot::PortaAmount, 0.6);
        core.noteOn(0, kC, 100);
        render(1);
        EXPECT_EQ(mono().glide.pitch(), kC);  // the first note never glides
        // Lifting C before G is pressed is what makes the second note non-legato.
        if (!c.legato) core.noteOff(0, kC);
        core.noteOn(0, kG, 100);
        render(1);
        // One comparison serves both outcomes: after one frame a glide is still near 60, well
        // under 66, while a jump already reads 67.
        EXPECT_EQ(mono().glide.pitch() < kG - 1.0, c.glides);
    }
}

TEST_F(BrownCoreTest, LinearGlideReachesTheKeyAfterItsTime) {
    core.setControl(slot::PortaMode, 1.0);
    core.setControl(slot::PortaLong, 1.0);
    core.setControl(slot::PortaAmount, 0.3);  // 0.0961 s
    core.noteOn(0, kC, 100);
    core.noteOn(0, kG, 100);
    // Half the time is 2306.4 frames, cut to 2306. The pitch should then be midway, 63.5; it moves
    // about 0.0015 semitones a frame, so the tolerance covers the lost fraction.
    render(static_cast<int>(0.0961 / 2 * 48000));
    EXPECT_NEAR(mono().glide.pitch(), (kC + kG) / 2.0, 0.01);
    // The 2 extra frames make up for cutting twice: 2306 + 2306 = 4612 falls short of the full
    // 4612.8 frames, while 4614 passes it and the pitch must equal G exactly.
    render(static_cast<int>(0.0961 / 2 * 48000) + 2);
    EXPECT_EQ(mono().glide.pitch(), kG);
}

TEST_F(BrownCoreTest, VolumeHalfIsUnityAndOtherSettingsScaleTheOutput) {
    EXPECT_EQ(brownVolumeGain(0.5), 1.0);
    EXPECT_EQ(brownVolumeGain(0.0), 0.0);
    // About 19 / 3.472 = 5.472. The three points fit (20^v - 1) / (sqrt(20) - 1), which gives 0 at
    // v = 0 and 1 at v = 0.5.
    EXPECT_NEAR(brownVolumeGain(1.0), 19.0 / (std::sqrt(20.0) - 1.0), 1e-12);

    // A second core gets the same note, so the volume setting is the only difference between the
    // two signals.
    BrownCore loud;
    loud.setSampleRate(48000.0);
    loud.setControl(slot::Volume, 1.0);
    core.noteOn(0, kC, 100);
    loud.noteOn(0, kC, 100);
    const std::vector<float> unity = render(2400);
    std::vector<float> louder(2400);
    // The right buffer may be null, in which case only the left one is wanted.
    loud.render(louder.data(), nullptr, 2400);
    for (std::size_t i = 0; i < unity.size(); i += 97) {
        EXPECT_NEAR(louder[i], unity[i] * brownVolumeGain(1.0), 1e-5);
    }
}

TEST_F(BrownCoreTest, RenderWritesTheSameSamplesToBothBuffers) {
    core.noteOn(0, kC, 100);
    // The 7.0 fill differs from the zeros in left, so a right buffer that is never written fails
    // the comparison.
    std::vector<float> left(256), right(256, 7.0f);
    core.render(left.data(), right.data(), 256);
    EXPECT_EQ(left, right);
}

TEST_F(BrownCoreTest, LfoCycleRetriggersGatedEnvelopesInLfoMode) {
    core.setControl(slot::EnvMode, 0.0);
    core.setControl(slot::LfoRate, 1.0);  // 30 Hz
    core.noteOn(0, kC, 100);
    settleIntoDecay();
    // Otherwise the note's own first attack would be taken for a retrigger.
    ASSERT_EQ(mono().envelope.stage(), BrownEnvelope::Decay);
    bool restarted = false;
    // At 30 Hz a cycle lasts 48000 / 30 = 1600 frames, so this span meets a cycle start from
    // whatever phase the LFO is in. Checking after each frame keeps a short attack from slipping
    // by unseen.
    for (int i = 0; i < 1600 && !restarted; ++i) {
        render(1);
        restarted = mono().envelope.stage() == BrownEnvelope::Attack;
    }
    EXPECT_TRUE(restarted);
}

TEST_F(BrownCoreTest, ControlsAreClampedAndOutOfRangeSlotsIgnored) {
    core.setControl(slot::VcfResonance, 3.0);
    EXPECT_EQ(core.control(slot::VcfResonance), 1.0);
    core.setControl(slot::VcfResonance, -3.0);
    EXPECT_EQ(core.control(slot::VcfResonance), 0.0);
    const BrownControls before = brownResetControls();
    // One past the last slot, as the valid ones run from 0 to 75.
    core.setControl(76, 0.5);
    core.setControl(-1, 0.5);
    // std::clamp returns a NaN unchanged, so limiting the range is not enough by itself; the slot
    // has to keep its reset value.
    core.setControl(slot::LfoRate, std::nan(""));  // would feed the LFO sync index cast
    for (int i = 0; i < 76; ++i) {
        // This slot was driven to 0 above, so it is not compared with the reset values.
        if (i == slot::VcfResonance) continue;
        EXPECT_EQ(core.control(i), before[static_cast<std::size_t>(i)]);
    }
}

// The second call must count as lifting C, not as another press, so no key remains held.
TEST_F(BrownCoreTest, VelocityZeroIsANoteOff) {
    core.noteOn(0, kC, 100);
    core.noteOn(0, kC, 0);
    EXPECT_FALSE(mono().gate);
    EXPECT_EQ(core.heldNoteCount(), 0);
}

}  // namespace
}  // namespace lr8::synths
