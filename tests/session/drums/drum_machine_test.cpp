// The drum machine of the application object: steps, mix, voices, chip,
// mute and solo, hits, and the drum settings kept in the store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mix/drums/drum_defaults.h"
#include "session/lyrane.h"
#include "support/drum_voices.h"
#include "support/headless_lyrane.h"

namespace lr8::app {
namespace {

using test::fmDefaultVoice;
using test::HeadlessLyrane;
using test::sameVoice;

// The steps of slot 1's ORIGINAL pattern n, lane l, as text: "x" on, "." off.
std::string laneSteps(const Lyrane& a, int n, int l) {
    std::string text;
    for (const bool on : a.slots[0].original[n - 1]->drums[l].on) text += on ? 'x' : '.';
    return text;
}

// Send is the one mix value whose default depends on the lane; the other four start alike on each
// lane.
void expectFactoryLane(const Lyrane& a, int l) {
    const mix::DrumLaneMix& m = a.drumLanes[l];
    EXPECT_EQ(m.level, 1) << l;
    EXPECT_EQ(m.tune, 0) << l;
    EXPECT_EQ(m.tone, 0.5) << l;
    EXPECT_EQ(m.decay, 0.5) << l;
    EXPECT_EQ(m.send, mix::defaultDrumSend(l)) << l;
    EXPECT_TRUE(sameVoice(a.drumVoices[l], fmDefaultVoice(l))) << l;
}

TEST(DrumMachine, EmptyStoreRestoresTheFactoryDrums) {
    HeadlessLyrane h;
    const Lyrane& a = *h.app;
    for (int l = 0; l < Lyrane::kDrumLanes; ++l) expectFactoryLane(a, l);
    EXPECT_FALSE(a.drumChip.on);
    EXPECT_EQ(a.drumChip.era, 0.5);
    EXPECT_EQ(a.drumChip.bits, 0.33);
    EXPECT_EQ(a.drumChip.rate, 0.3);
    EXPECT_FALSE(a.drumMuted);
    EXPECT_FALSE(a.drumSolo);
    EXPECT_EQ(a.drumVolume, 70);
    EXPECT_EQ(a.selectedDrumLane, 0);
    EXPECT_EQ(laneSteps(a, 1, 0), "x...x...x...x...");
    EXPECT_EQ(laneSteps(a, 1, 1), "....x.......x...");
    EXPECT_EQ(laneSteps(a, 1, 7), "x.x.x.x.x.x.x.x.");
    for (int k = 0; k < Lyrane::kSlots; ++k) {
        for (int n = 1; n <= 16; ++n) {
            for (int l = 0; l < Lyrane::kDrumLanes; ++l) {
                const model::DrumLaneSteps& steps = a.slots[k].original[n - 1]->drums[l];
                EXPECT_TRUE(steps.used);
                for (double v : steps.velocity) EXPECT_EQ(v, 1.0);
                // Only pattern 1 of the first slot starts with a beat, on lanes 0, 1 and 7.
                // Elsewhere the lanes are in use but empty.
                const bool defaultBeat = k == 0 && n == 1 && (l == 0 || l == 1 || l == 7);
                if (!defaultBeat) {
                    for (bool on : steps.on) EXPECT_FALSE(on) << "slot " << k << " pattern " << n << " lane " << l;
                }
            }
        }
    }
    EXPECT_TRUE(h.io.calls("setDrum").empty());  // nothing reaches the engine before ensureEngine
}

TEST(DrumMachine, StoredSettingsAreRestored) {
    HeadlessLyrane h({{"drum.SD.tune", "2.5"},
                      {"drum.BD.send", "0.4"},
                      {"drum.HT.level", "loud"},
                      {"drumFm.v2", R"({"SD": {"engine": "analog", "algo": 3.9, "pEnv": 100, "dec": "0.2", "fb": true}})"},
                      {"drumChip.v1", R"({"on": true, "bits": 0.5})"},
                      {"drumMuted", "1"},
                      {"drumSolo", "true"},
                      {"drumVolume", "70.6"}});
    const Lyrane& a = *h.app;
    EXPECT_EQ(a.drumLanes[1].tune, 2.5);
    EXPECT_EQ(a.drumLanes[0].send, 0.4);
    EXPECT_EQ(a.drumLanes[4].level, 1);  // unreadable: the default
    const mix::DrumVoice& sd = a.drumVoices[1];
    // The stored "analog" still comes back as Fm. In the same voice, algo 3.9 is cut to 3 and pEnv
    // 100 is limited to 60.
    EXPECT_EQ(sd.engine, mix::DrumEngine::Fm);
    EXPECT_EQ(sd.algo, 3);
    EXPECT_EQ(sd.pEnv, 60);
    // Stored voices accept a number written as text, and true counts as 1. Kit loading differs:
    // there a text leaves the default in place.
    EXPECT_EQ(sd.dec, 0.2);
    EXPECT_EQ(sd.fb, 1);
    EXPECT_TRUE(sameVoice(a.drumVoices[0], fmDefaultVoice(0)));
    EXPECT_TRUE(a.drumChip.on);
    EXPECT_EQ(a.drumChip.bits, 0.5);
    // The stored chip object has no rate, so that field keeps its default while on and bits are
    // taken over.
    EXPECT_EQ(a.drumChip.rate, 0.3);
    EXPECT_TRUE(a.drumMuted);
    EXPECT_FALSE(a.drumSolo);  // only "1" is on
    // The volume is rounded to a whole number: 70.6 becomes 71.
    EXPECT_EQ(a.drumVolume, 71);
}

TEST(DrumMachine, UnparsableStoredVoicesAndChipKeepTheDefaults) {
    // Both JSON texts break off early and the volume is not a number; each setting falls back on
    // its own without disturbing startup.
    HeadlessLyrane h({{"drumFm.v2", "{\"SD\": "}, {"drumChip.v1", "[1,"}, {"drumVolume", "x"}});
    for (int l = 0; l < Lyrane::kDrumLanes; ++l) EXPECT_TRUE(sameVoice(h.app->drumVoices[l], fmDefaultVoice(l))) << l;
    EXPECT_FALSE(h.app->drumChip.on);
    EXPECT_EQ(h.app->drumVolume, 70);
}

TEST(DrumMachine, LaneParamStoresPushesAndGlidesTheSend) {
    HeadlessLyrane h;
    Lyrane& a = *h.app;
    a.setDrumLaneParam(1, "tune", 2.5);
    EXPECT_EQ(h.stored("drum.SD.tune"), "2.5");
    // One changed parameter pushes the whole lane and then its voice. After the lane number come
    // level, tune, tone, decay and send, so tune 2.5 stands third and the default send 0.55 last.
    EXPECT_EQ(h.io.log, (std::vector<std::string>{"setDrumLane 1 1 2.5 0.5 0.5 0.55", "setDrumVoice 1 1 1"}));

    h.io.log.clear();
    a.setDrumLaneParam(1, "send", 0.8);  // engine not live yet: no glide
    EXPECT_TRUE(h.io.calls("automate").empty());
    a.ensureEngine();
    // Lets the engine go live and moves the clock to 1.5 s, the time that appears in the glide
    // below.
    h.queue.advance(1500);
    h.io.log.clear();
    a.setDrumLaneParam(1, "send", 0.6);
    // The glide to the new send comes before the lane push, so the order of these two entries
    // matters.
    EXPECT_EQ(h.io.log[0], "automate 4 1 2 0.6 1.5 0.01");
    EXPECT_EQ(h.io.log[1], "setDrumLane 1 1 2.5 0.5 0.5 0.6");
    EXPECT_EQ(h.stored("drum.SD.send"), "0.6");
}

TEST(DrumMachine, ChipChangesAloneAreStoredAndPushed) {
    HeadlessLyrane h;
    Lyrane& a = *h.app;
    // Setting the chip to the values it already has neither stores nor pushes anything.
    a.setDrumChip(a.drumChip);
    EXPECT_TRUE(h.io.log.empty());
    EXPECT_FALSE(h.stored("drumChip.v1"));
    a.setDrumChip({true, 0.5, 0.25, 0.3});
    EXPECT_EQ(h.io.log, (std::vector<std::string>{"setDrumChip 1 0.5 0.25 0.3"}));
    EXPECT_EQ(h.stored("drumChip.v1"), R"({"on":true,"era":0.5,"bits":0.25,"rate":0.3})");
}

TEST(DrumMachine, VoiceEditsWithin300MsWriteOnce) {
    HeadlessLyrane h;
    Lyrane& a = *h.app;
    // Other timers may already be queued, so the check below counts the difference.
    const std::size_t timersBefore = h.queue.size();
    // The edits come at 0, 100 and 200 ms, and each restarts the 300 ms wait. The save is
    // therefore due at 500 ms: after a further 299 ms the store is still empty, and one more
    // millisecond writes it.
    a.setDrumVoiceParam(0, "pEnv", 20);
    h.queue.advance(100);
    a.setDrumAlgo(0, 2.7);
    h.queue.advance(100);
    a.setDrumVoiceParam(0, "noise", 0.5);
    EXPECT_EQ(h.queue.size(), timersBefore + 1);  // one pending save
    h.queue.advance(299);
    EXPECT_FALSE(h.stored("drumFm.v2"));
    h.queue.advance(1);
    const auto text = h.stored("drumFm.v2");
    ASSERT_TRUE(text);
    const std::string start = R"({"BD":{"engine":"fm","algo":2,"pEnv":20,"pTime":0.04,"ratio":1,)";
    EXPECT_EQ(text->substr(0, start.size()), start);
    EXPECT_NE(text->find(R"("noise":0.5,)"), std::string::npos);
    // Zero means that no save is pending.
    EXPECT_EQ(a.drumSaveTimer, 0);
    // A marker text in place of the saved voices: if a leftover timer fired in the next second, it
    // would overwrite the marker.
    h.storage.set(Lyrane::settingKey("drumFm.v2"), "written once");
    h.queue.advance(1000);
    EXPECT_EQ(h.stored("drumFm.v2"), "written once");
    EXPECT_EQ(h.hooks.calls("drumVoicesChanged").size(), 1u);  // the algorithm only
}

TEST(DrumMachine, StepEditsSetUpLanesAndRespectRanges) {
    HeadlessLyrane h;
    Lyrane& a = *h.app;
    // Pattern 2 is at index 1. The test clears the flag in the model itself to get a lane that is
    // not in use, which reads as off with velocity 1.0.
    model::DrumLaneSteps& rd = a.slots[0].original[1]->drums[10];
    rd.used = false;
    EXPECT_EQ(a.drumStep(2, 10, 3).on, false);
    EXPECT_EQ(a.drumStep(2, 10, 3).velocity, 1.0);
    a.setDrumVelocity(2, 10, 3, 0.3);  // a lane not in use takes no velocity
    EXPECT_FALSE(rd.used);
    // Turning a step on brings the lane into use; only after that does a velocity stick.
    a.setDrumStep(2, 10, 3, true);
    EXPECT_TRUE(rd.used);
    EXPECT_EQ(laneSteps(a, 2, 10), "...x............");
    a.setDrumVelocity(2, 10, 3, 0.3);
    EXPECT_EQ(a.drumStep(2, 10, 3).velocity, 0.3);
    // Clearing also puts the velocity back to 1.0, so the earlier 0.3 does not linger on the
    // silent step.
    a.clearDrumStep(2, 10, 3);
    EXPECT_EQ(laneSteps(a, 2, 10), std::string(16, '.'));
    EXPECT_EQ(a.drumStep(2, 10, 3).velocity, 1.0);

    // Out-of-range pattern, lane or step: nothing changes, nothing breaks.
    const struct {
        int n, l, s;
    } outside[] = {{0, 0, 0}, {17, 0, 0}, {1, -1, 0}, {1, 11, 0}, {1, 0, -1}, {1, 0, 16}};
    // Each row breaks a single limit: patterns run from 1 to 16, lanes from 0 to 10 and steps from
    // 0 to 15. Reading outside them gives an off step.
    for (const auto& c : outside) {
        a.setDrumStep(c.n, c.l, c.s, true);
        a.clearDrumStep(c.n, c.l, c.s);
        a.setDrumVelocity(c.n, c.l, c.s, 0.1);
        EXPECT_FALSE(a.drumStep(c.n, c.l, c.s).on);
    }
    EXPECT_EQ(laneSteps(a, 1, 0), "x...x...x...x...");
    a.setDrumLaneParam(11, "tune", 3);
    a.setDrumVoiceParam(-1, "pEnv", 3);
    a.setDrumAlgo(11, 1);
    a.resetDrumVoice(11);
    a.triggerDrum(11, 0, 1);
    a.toggleDrumLaneMute(-1);
    // The refused calls, the hit on lane 11 included, reach neither the engine nor the store, and
    // no save is scheduled.
    EXPECT_TRUE(h.io.log.empty());
    EXPECT_FALSE(h.stored("drum.SD.tune"));
    EXPECT_EQ(a.drumSaveTimer, 0);
}

TEST(DrumMachine, ClearAndCopyPatterns) {
    HeadlessLyrane h;
    Lyrane& a = *h.app;
    a.slots[0].original[0]->drums[10].used = false;
    a.clearDrums();  // edited pattern 1
    for (int l : {0, 1, 7}) {
        EXPECT_EQ(laneSteps(a, 1, l), std::string(16, '.'));
        EXPECT_TRUE(a.slots[0].original[0]->drums[l].used);
    }
    // Clearing empties the lanes in use but does not bring an unused lane into use.
    EXPECT_FALSE(a.slots[0].original[0]->drums[10].used);

    a.setDrumStep(3, 2, 5, true);
    a.setDrumVelocity(3, 2, 5, 0.4);
    a.slots[0].original[2]->drums[9].used = false;
    a.slots[0].original[2]->drums[9].on[0] = true;  // left over in a lane not in use
    h.hooks.log.clear();
    // Copying a pattern onto itself, from pattern 0 or to pattern 17 is refused without a
    // notification.
    a.copyDrumPattern(3, 3);
    a.copyDrumPattern(0, 2);
    a.copyDrumPattern(3, 17);
    EXPECT_TRUE(h.hooks.log.empty());
    a.copyDrumPattern(3, 2);
    EXPECT_EQ(laneSteps(a, 2, 2), ".....x..........");
    EXPECT_EQ(a.drumStep(2, 2, 5).velocity, 0.4);
    // A source lane that is not in use arrives as an empty lane in use, so its leftover step 0 is
    // not carried over.
    EXPECT_TRUE(a.slots[0].original[1]->drums[9].used);
    EXPECT_EQ(laneSteps(a, 2, 9), std::string(16, '.'));
    EXPECT_EQ(h.hooks.log, (std::vector<std::string>{"drumPatternChanged"}));
}

TEST(DrumMachine, CopyToRangeOrdersTheLoopAndSkipsTheEditedPattern) {
    HeadlessLyrane h;
    Lyrane& a = *h.app;
    // The loop ends are given in reverse, and 5 to 2 must be treated as 2 to 5. The edited pattern
    // 3 lies inside the range and is the source.
    a.loopLo = 5;
    a.loopHi = 2;
    a.editingSeq = 3;
    a.setDrumStep(3, 4, 15, true);
    h.hooks.log.clear();
    a.copyDrumsToLoopRange();
    for (int n = 1; n <= 16; ++n) {
        const bool copied = n >= 2 && n <= 5;
        EXPECT_EQ(laneSteps(a, n, 4), copied ? "...............x" : std::string(16, '.')) << n;
    }
    // Patterns 2, 4 and 5 each announce their copy, and one closing notification follows.
    EXPECT_EQ(h.hooks.calls("drumPatternChanged").size(), 4u);  // three copies and one after

    // Pattern 0 does not exist, so nothing is copied, yet the closing notification is still sent.
    a.editingSeq = 0;
    h.hooks.log.clear();
    a.copyDrumsToLoopRange();
    EXPECT_EQ(h.hooks.log, (std::vector<std::string>{"drumPatternChanged"}));
}

TEST(DrumMachine, SilencedByMuteAndBySoloedSlots) {
    HeadlessLyrane h;
    Lyrane& a = *h.app;
    EXPECT_FALSE(a.drumsSilenced());
    // A solo on any other slot silences the drums until they are soloed too. Mute then wins over
    // the drums' own solo, which is still on at the end.
    a.slots[1].solo = true;
    EXPECT_TRUE(a.drumsSilenced());
    a.toggleDrumSolo();
    EXPECT_FALSE(a.drumsSilenced());
    EXPECT_EQ(h.stored("drumSolo"), "1");
    a.toggleDrumMute();
    EXPECT_TRUE(a.drumsSilenced());
    EXPECT_EQ(h.stored("drumMuted"), "1");
}

TEST(DrumMachine, BusLevelVolumeAndHits) {
    HeadlessLyrane h;
    Lyrane& a = *h.app;
    // Before the engine is live the volume is stored but no glide is sent.
    a.setDrumVolume(50);
    EXPECT_TRUE(h.io.calls("automate").empty());  // not live yet
    EXPECT_EQ(h.stored("drumVolume"), "50");
    a.ensureEngine();
    h.queue.advance(2000);
    h.io.log.clear();
    // Muting glides the bus to 0, and unmuting returns to the volume set earlier, 50 as 0.5. The
    // later change to 80 goes out as 0.8.
    a.toggleDrumMute();
    a.toggleDrumMute();
    a.setDrumVolume(80);
    EXPECT_EQ(h.io.calls("automate"), (std::vector<std::string>{"automate 3 0 2 0 2 0.01", "automate 3 0 2 0.5 2 0.01",
                                                                "automate 3 0 2 0.8 2 0.01"}));

    std::vector<Lyrane::PlayedEvent> played;
    // Played before a sink is set: the engine gets this hit, but no event is recorded, hence three
    // engine hits against two events.
    a.triggerDrum(3, 2.25, 0.45);
    a.playedSink = [&](const Lyrane::PlayedEvent& e) { played.push_back(e); };
    a.triggerDrum(5, 2.5, 0.75);
    // An audition plays at the current time, 2 s after the advance above, with full velocity.
    a.auditionDrum(6);
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].type, Lyrane::PlayedEvent::DrumHit);
    // For a drum hit the slot field carries the lane number, and the note stays 0.
    EXPECT_EQ(played[0].slot, 5);
    EXPECT_EQ(played[0].time, 2.5);
    EXPECT_EQ(played[0].note, 0);
    EXPECT_EQ(played[0].velocity, 0.75);
    EXPECT_EQ(played[1].slot, 6);
    EXPECT_EQ(played[1].velocity, 1);
    EXPECT_EQ(h.io.calls("triggerDrum"),
              (std::vector<std::string>{"triggerDrum 3 2.25 0.45", "triggerDrum 5 2.5 0.75", "triggerDrum 6 2 1"}));
}

}  // namespace
}  // namespace lr8::app
