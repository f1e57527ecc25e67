/*
 * Pins the default drum settings against literal numbers, so that a changed table entry shows up
 * here. One test samples lanes of the default voice table, one checks the echo send of each lane,
 * and one checks that the init function overwrites voices that already hold other values.
 */
#include "mix/drums/drum_defaults.h"

#include <gtest/gtest.h>

namespace lr8::mix {
namespace {

TEST(DrumDefaults, LaneVoicesComeFromTheTableWithTheClassicEngine) {
    struct Case {
        int lane;
        int algo;
        double pEnv, ratio, fmDec, dec;
    };
    // Each row reads lane, algo, pEnv, ratio, fmDec, dec. The remaining fields are checked below
    // on lane 0 alone.
    const Case cases[] = {
        {0, 0, 34, 1, 0.03, 0.5},    {1, 1, 10, 2.37, 0.08, 0.22}, {5, 1, 5, 1.58, 0.015, 0.05},
        {8, 1, 0, 3.53, 0.25, 0.38}, {10, 2, 0, 2.19, 0.5, 1.1},
    };
    for (const Case& c : cases) {
        const DrumVoice v = defaultDrumFm(c.lane);
        EXPECT_EQ(v.engine, DrumEngine::Classic) << c.lane;
        EXPECT_EQ(v.algo, c.algo) << c.lane;
        EXPECT_DOUBLE_EQ(v.pEnv, c.pEnv) << c.lane;
        EXPECT_DOUBLE_EQ(v.ratio, c.ratio) << c.lane;
        EXPECT_DOUBLE_EQ(v.fmDec, c.fmDec) << c.lane;
        EXPECT_DOUBLE_EQ(v.dec, c.dec) << c.lane;
        EXPECT_DOUBLE_EQ(v.blend, 0.5) << c.lane;
    }
    const DrumVoice bd = defaultDrumFm(0);
    EXPECT_DOUBLE_EQ(bd.pTime, 0.04);
    EXPECT_DOUBLE_EQ(bd.fmAmt, 0.3);
    EXPECT_DOUBLE_EQ(bd.fb, 0.15);
    EXPECT_DOUBLE_EQ(bd.warp, 0.0);
    EXPECT_DOUBLE_EQ(bd.noise, 0.25);
    EXPECT_DOUBLE_EQ(bd.drive, 0.3);
}

TEST(DrumDefaults, SendsPerLane) {
    // Indexed by lane. Lane 1 has the largest send, which the hit timing tests use to pick their
    // second lane.
    const double expected[kDrumLanes] = {0, 0.55, 0.3, 0.3, 0.3, 0.3, 0.45, 0.15, 0.2, 0.2, 0.2};
    for (int lane = 0; lane < kDrumLanes; ++lane) EXPECT_DOUBLE_EQ(defaultDrumSend(lane), expected[lane]) << lane;
}

TEST(DrumDefaults, InitDrumVoicesFillsTheCommonValues) {
    std::array<DrumVoice, kDrumLanes> voices;
    // Starts from values that differ from the expected ones, such as pEnv 34 and pTime 0.04, so
    // the checks below show that they were really overwritten.
    voices.fill(defaultDrumFm(0));
    // One lane also leaves the classic engine, to show that the engine choice is reset too.
    voices[3].engine = DrumEngine::Blend;
    initDrumVoices(voices);
    for (const DrumVoice& v : voices) {
        EXPECT_EQ(v.engine, DrumEngine::Classic);
        EXPECT_EQ(v.algo, 0);
        EXPECT_DOUBLE_EQ(v.pEnv, 0.0);
        EXPECT_DOUBLE_EQ(v.pTime, 0.01);
        EXPECT_DOUBLE_EQ(v.ratio, 1.0);
        EXPECT_DOUBLE_EQ(v.fmAmt, 0.3);
        EXPECT_DOUBLE_EQ(v.fmDec, 0.03);
        EXPECT_DOUBLE_EQ(v.fb, 0.0);
        EXPECT_DOUBLE_EQ(v.warp, 0.0);
        EXPECT_DOUBLE_EQ(v.noise, 0.0);
        EXPECT_DOUBLE_EQ(v.dec, 0.5);
        EXPECT_DOUBLE_EQ(v.drive, 0.0);
        EXPECT_DOUBLE_EQ(v.blend, 0.5);
    }
}

}  // namespace
}  // namespace lr8::mix
