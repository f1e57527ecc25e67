// Beats and kits of the built-in library applied to the application object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mix/drums/drum_defaults.h"
#include "session/lyrane.h"
#include "support/headless_lyrane.h"

namespace lr8::app {
namespace {

using test::HeadlessLyrane;

// The echo ids that a kit load writes. The restore test drives these to their maximum first, so
// that a return to the default can be seen.
constexpr const char* kEchoParams[] = {"knobDrumEchoDiv", "knobDrumEchoFb", "knobDrumEchoTone", "knobDrumEchoWow",
                                       "knobDrumEchoWet"};

// Lane l of slot 1's ORIGINAL pattern n: "X" velocity 1, "x" 0.75, "o" 0.45,
// "?" any other velocity, "." off.
std::string lane(const Lyrane& a, int n, int l) {
    // Pattern numbers count from 1 while the original array counts from 0, hence n - 1; n = 0
    // would read before the array.
    const model::DrumLaneSteps& steps = a.slots[0].original[n - 1]->drums[l];
    std::string text;
    for (int s = 0; s < 16; ++s) {
        const double v = steps.velocity[s];
        // Off is tested first, so the velocity of a silent step does not show in the text. Tests
        // that care about it read the velocity array directly.
        text += !steps.on[s] ? '.' : v == 1.0 ? 'X' : v == 0.75 ? 'x' : v == 0.45 ? 'o' : '?';
    }
    return text;
}

TEST(DrumLibraryApply, BeatFillsEverySelectedPattern) {
    HeadlessLyrane h;
    Lyrane& a = *h.app;
    // Two marks on a lane this beat leaves empty: the one in pattern 5 lies outside the selection
    // 1 to 4 and must survive, the one in pattern 2 lies inside and must be wiped.
    a.setDrumStep(5, 9, 0, true);
    a.setDrumStep(2, 9, 0, true);
    a.selLo = 1;
    a.selHi = 4;
    // Drops what the setup calls may have logged, so the hook check below sees applyDrumBeat
    // alone.
    h.hooks.log.clear();
    a.applyDrumBeat(0);
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(lane(a, n, 0), "X......x..X.....") << n;
        EXPECT_EQ(lane(a, n, 1), "....X.......X...") << n;
        EXPECT_EQ(lane(a, n, 7), "x.x.x.x.x.x.x.x.") << n;
        for (int l : {2, 3, 4, 5, 6, 8, 9, 10}) {
            EXPECT_EQ(lane(a, n, l), std::string(16, '.')) << n << " " << l;
            // Lanes without hits are still marked as used, and their silent steps hold velocity
            // 1.0, not 0.
            EXPECT_TRUE(a.slots[0].original[n - 1]->drums[l].used);
            for (double v : a.slots[0].original[n - 1]->drums[l].velocity) EXPECT_EQ(v, 1.0);
        }
    }
    EXPECT_EQ(lane(a, 5, 9), "X...............");  // outside the selection
    // Four patterns were filled, yet the change is announced once.
    EXPECT_EQ(h.hooks.log, (std::vector<std::string>{"drumPatternChanged"}));
    EXPECT_TRUE(h.io.log.empty());  // tempo, kit and mix stay
    EXPECT_EQ(a.bpm, 120);
}

TEST(DrumLibraryApply, BeatIntoOnePatternAndOutOfRange) {
    HeadlessLyrane h;
    Lyrane& a = *h.app;
    a.selLo = a.selHi = 3;
    a.applyDrumBeat(135);  // the last beat
    EXPECT_EQ(lane(a, 3, 0), "X.........x.....");
    EXPECT_EQ(lane(a, 1, 0), "X...X...X...X...");  // the default beat stays
    EXPECT_EQ(lane(a, 4, 0), std::string(16, '.'));
    h.hooks.log.clear();
    // The indexes just below and just above the valid range 0 to 135 do nothing, not even a
    // notification.
    for (int index : {-1, 136}) a.applyDrumBeat(index);
    EXPECT_TRUE(h.hooks.log.empty());
}

TEST(DrumLibraryApply, FirstKitSetsItsSoundEchoAndName) {
    HeadlessLyrane h;
    Lyrane& a = *h.app;
    // Moves the feedback off its default, so the loop below proves that the kit load resets it and
    // does not merely leave it alone.
    a.findParam("knobDrumEchoFb")->set(0.9);
    h.io.log.clear();
    a.applyDrumKit(0);
    const mix::DrumLaneMix& sd = a.drumLanes[1];
    EXPECT_EQ(sd.tune, 6.4);
    EXPECT_EQ(sd.tone, 0.62);
    EXPECT_EQ(sd.send, 0.25);
    EXPECT_EQ(a.drumVoices[1].algo, 2);
    EXPECT_EQ(a.drumVoices[1].ratio, 0.294);
    EXPECT_EQ(a.drumVoices[1].engine, mix::DrumEngine::Fm);
    EXPECT_EQ(a.drumLanes[0].tune, 1.4);
    EXPECT_EQ(a.drumVoices[10].dec, 1.2);
    EXPECT_EQ(a.findParam("knobDrumEchoWet")->value, 0.2);
    for (const char* id : {"knobDrumEchoDiv", "knobDrumEchoFb", "knobDrumEchoTone", "knobDrumEchoWow"}) {
        EXPECT_EQ(a.findParam(id)->value, a.findParam(id)->defaultValue) << id;
    }
    EXPECT_EQ(a.drumKitName, "Boom");
    EXPECT_EQ(h.stored("drum.SD.tune"), "6.4");
    EXPECT_EQ(h.stored("drum.SD.send"), "0.25");
    // Each lane: five mix pushes with the old voice, then the new lane and voice.
    EXPECT_EQ(h.io.calls("setDrumLane 1 ").size(), 6u);
    EXPECT_EQ(h.io.calls("setDrumVoice 1 ").back(), "setDrumVoice 1 1 2");
    // The four parameters that end at their defaults are announced as well, in this fixed order.
    EXPECT_EQ(h.hooks.calls("paramChanged"),
              (std::vector<std::string>{"paramChanged knobDrumEchoDiv", "paramChanged knobDrumEchoFb",
                                        "paramChanged knobDrumEchoTone", "paramChanged knobDrumEchoWow",
                                        "paramChanged knobDrumEchoWet"}));
    EXPECT_EQ(h.hooks.log.back(), "drumVoicesChanged");
    // The lane mix is in the store at once, but the voices wait for a delayed save, so their key
    // is absent until 300 ms have passed.
    EXPECT_FALSE(h.stored("drumFm.v2"));
    h.queue.advance(300);
    const auto voices = h.stored("drumFm.v2");
    ASSERT_TRUE(voices);
    EXPECT_NE(voices->find(R"("SD":{"engine":"fm","algo":2,"pEnv":3,"pTime":0.01,"ratio":0.294,)"), std::string::npos);
}

TEST(DrumLibraryApply, IndexOutsideTheKitsRestoresTheFactorySound) {
    // The two kits have indexes 0 and 1, so these values sit just outside on either side. Each
    // gets a fresh application object and cannot lean on the other's result.
    for (int index : {-1, 2}) {
        HeadlessLyrane h;
        Lyrane& a = *h.app;
        // Starts from a loaded kit and extreme echo values; from an untouched object the checks
        // below would pass even if nothing were restored.
        a.applyDrumKit(1);
        for (const char* id : kEchoParams) a.findParam(id)->set(a.findParam(id)->max);
        a.applyDrumKit(index);
        for (int l = 0; l < Lyrane::kDrumLanes; ++l) {
            const mix::DrumLaneMix& m = a.drumLanes[l];
            EXPECT_EQ(m.level, 1);
            EXPECT_EQ(m.tune, 0);
            EXPECT_EQ(m.tone, 0.5);
            EXPECT_EQ(m.decay, 0.5);
            EXPECT_EQ(m.send, mix::defaultDrumSend(l));
            mix::DrumVoice expected = mix::defaultDrumFm(l);
            EXPECT_EQ(a.drumVoices[l].engine, mix::DrumEngine::Fm);
            EXPECT_EQ(a.drumVoices[l].algo, expected.algo);
            EXPECT_EQ(a.drumVoices[l].pEnv, expected.pEnv);
            EXPECT_EQ(a.drumVoices[l].dec, expected.dec);
        }
        for (const char* id : kEchoParams) EXPECT_EQ(a.findParam(id)->value, a.findParam(id)->defaultValue) << id;
        EXPECT_EQ(a.drumKitName, "Lyrane") << index;
    }
}

}  // namespace
}  // namespace lr8::app
