/*
 * Plays notes, bends and parameter changes into a prepared Bobby and reads the voice state back
 * from its core. Note calls show in the voices at once, so many checks follow them directly;
 * frames are rendered only where a level or stage has to move first. Voice indices matter
 * throughout, because the tests pin down which voice a key gets.
 */
#include <vector>

#include <gtest/gtest.h>

#include "synths/bobby/bobby.h"

namespace lr8::synths {
namespace {

class BobbyVoices : public ::testing::Test {
protected:
    // voice() dereferences the core, which exists only after prepare.
    void SetUp() override { bobby.prepare(48000.0, 128); }

    // Refers to live state, so tests copy a level into a double before the call whose effect they
    // compare.
    const BobbyVoice& voice(int i) const { return bobby.core()->voice(i); }
    void set(const char* id, double value) { bobby.setParam(bobby.findParam(id), value); }
    // Discards the audio; the point is to move the envelopes on by this many frames.
    void render(int frames) {
        std::vector<float> left(frames), right(frames);
        bobby.render(left.data(), right.data(), frames);
    }
    // Lists indices in ascending order, so results compare directly with literal vectors.
    // Releasing voices still count, since only Idle ones are left out.
    std::vector<int> voicesOfKey(int key) const {
        std::vector<int> found;
        for (int i = 0; i < BobbyCore::kVoices; ++i) {
            if (voice(i).key == key && voice(i).stage != BobbyStage::Idle) found.push_back(i);
        }
        return found;
    }

    Bobby bobby;
};

TEST_F(BobbyVoices, SeventhNoteTakesTheOldestVoiceWithoutResettingItsLevel) {
    set("env_a", 0.5);  // a slow attack, so the levels are still rising
    // Keys 60 to 65 fill the six voices in order, which makes voice 0 the oldest.
    for (int key = 60; key < 66; ++key) {
        bobby.noteOn(key, 100);
        render(64);
    }
    for (int i = 0; i < BobbyCore::kVoices; ++i) EXPECT_EQ(voice(i).key, 60 + i);
    const double levelBefore = voice(0).level;
    // Without a level clearly above zero, a reset to zero would look the same as a kept level.
    ASSERT_GT(levelBefore, 0.01);

    bobby.noteOn(72, 100);
    EXPECT_EQ(voice(0).key, 72);
    EXPECT_EQ(voice(0).note, 72);
    EXPECT_EQ(voice(0).stage, BobbyStage::Attack);
    EXPECT_EQ(voice(0).level, levelBefore);
    // This was the seventh noteOn on this engine.
    EXPECT_EQ(voice(0).stamp, 7);
    EXPECT_TRUE(voicesOfKey(60).empty());
}

TEST_F(BobbyVoices, UnisonGivesEachNoteTwoVoicesDetunedDownAndUp) {
    set("unison", 1.0);
    bobby.noteOn(60, 100);
    bobby.noteOn(64, 100);
    bobby.noteOn(67, 100);
    EXPECT_EQ(voicesOfKey(60), (std::vector<int>{0, 1}));
    EXPECT_EQ(voicesOfKey(64), (std::vector<int>{2, 3}));
    EXPECT_EQ(voicesOfKey(67), (std::vector<int>{4, 5}));
    // Even voices are detuned down and odd ones up, so each pair holds one of both.
    for (int i = 0; i < BobbyCore::kVoices; ++i) EXPECT_EQ(voice(i).detuneSign, i % 2 ? 1 : -1);

    bobby.noteOn(71, 100);  // all six held: takes over both voices of the first note
    EXPECT_EQ(voicesOfKey(71), (std::vector<int>{0, 1}));
    EXPECT_TRUE(voicesOfKey(60).empty());
    EXPECT_EQ(voice(0).detuneSign, -1);
    EXPECT_EQ(voice(1).detuneSign, 1);
}

TEST_F(BobbyVoices, StrikingAReleasingKeyRestartsTheSameVoicesKeepingTheirDetune) {
    set("unison", 1.0);
    set("env_r", 0.8);  // long release
    bobby.noteOn(62, 100);
    render(256);
    bobby.noteOff(62);
    render(256);
    // If the release had already run out, the next noteOn would not be testing a restart.
    ASSERT_EQ(voice(0).stage, BobbyStage::Release);
    const double level = voice(0).level;

    bobby.noteOn(62, 100);
    EXPECT_EQ(voicesOfKey(62), (std::vector<int>{0, 1}));
    EXPECT_EQ(voice(0).stage, BobbyStage::Attack);
    EXPECT_TRUE(voice(0).gate);
    EXPECT_EQ(voice(0).detuneSign, -1);
    EXPECT_EQ(voice(1).detuneSign, 1);
    EXPECT_EQ(voice(0).level, level);
    // Voices 2 to 5 were never given a key, which reads as -1; a restart that took a new pair
    // would show here.
    for (int i = 2; i < BobbyCore::kVoices; ++i) EXPECT_EQ(voice(i).key, -1);
}

TEST_F(BobbyVoices, VelocityZeroActsExactlyAsNoteOff) {
    Bobby other;
    other.prepare(48000.0, 128);
    // Both engines get identical input up to the last event, so their states can be compared for
    // exact equality.
    for (Bobby* engine : {&bobby, &other}) {
        engine->noteOn(60, 100);
        engine->noteOn(64, 100);
        std::vector<float> l(300), r(300);
        engine->render(l.data(), r.data(), 300);
    }
    bobby.noteOn(60, 0);
    other.noteOff(60);
    for (int i = 0; i < BobbyCore::kVoices; ++i) {
        EXPECT_EQ(voice(i).stage, other.core()->voice(i).stage);
        EXPECT_EQ(voice(i).gate, other.core()->voice(i).gate);
        EXPECT_EQ(voice(i).releaseFrom, other.core()->voice(i).releaseFrom);
    }
    // Rules out a match in which both engines ignored the event.
    EXPECT_EQ(voice(0).stage, BobbyStage::Release);
    EXPECT_EQ(voice(1).stage, BobbyStage::Sustain);
}

TEST_F(BobbyVoices, NoteOffLeavesReleasingVoicesAloneAndAllNotesOffReleasesHeldOnes) {
    bobby.noteOn(60, 100);
    bobby.noteOn(64, 100);
    render(200);
    bobby.noteOff(60);
    // Lets the level fall, so a second noteOff that latched it again would store a different
    // number.
    render(20);
    const double released = voice(0).releaseFrom;
    bobby.noteOff(60);
    EXPECT_EQ(voice(0).releaseFrom, released);

    const double held = voice(1).level;
    bobby.allNotesOff();
    EXPECT_EQ(voice(1).stage, BobbyStage::Release);
    EXPECT_FALSE(voice(1).gate);
    EXPECT_EQ(voice(1).level, held);  // nothing is cut
    EXPECT_EQ(voice(1).releaseFrom, held);
}

// A voice keeps two numbers: key as received, used to match noteOff, and note limited to 0..127.
// Key 200 sounds as 127, yet noteOff(127) must not release it.
TEST_F(BobbyVoices, KeysOutsideTheMidiRangeSoundClampedButReleaseByTheirOwnKey) {
    bobby.noteOn(200, 100);
    bobby.noteOn(-5, 100);
    EXPECT_EQ(voice(0).note, 127);
    EXPECT_EQ(voice(1).note, 0);
    bobby.noteOff(127);
    EXPECT_TRUE(voice(0).gate);
    bobby.noteOff(200);
    EXPECT_FALSE(voice(0).gate);
}

TEST_F(BobbyVoices, PitchBendMapsOntoMinusOneToOne) {
    struct Case {
        int value;
        double position;
    };
    // The positions fit (value - 8192) / 8191, limited to -1..1. Value 1 gives -8191 / 8191 = -1,
    // and value 0 would fall just below that, so both expect -1.
    const Case cases[] = {{0, -1.0},    {1, -1.0},  {4096, -4096.0 / 8191.0}, {8192, 0.0}, {16383, 1.0},
                          {20000, 1.0}, {-50, -1.0}};
    for (const Case& c : cases) {
        bobby.pitchBend(c.value);
        EXPECT_DOUBLE_EQ(bobby.core()->bendPosition(), c.position) << c.value;
    }
}

}  // namespace
}  // namespace lr8::synths
