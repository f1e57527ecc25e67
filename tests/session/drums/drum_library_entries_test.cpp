/*
 * Turns library JSON into drum data and checks the result: a beat's lane text becomes sixteen
 * steps, and a kit's voices object becomes the mix and FM voice of one lane. Both conversions are
 * called directly, without an application object. Much of the input is deliberately odd, with
 * wrong types, absent lanes and values out of range, and the expected answer is then a complete
 * default or a limited value. The last test feeds a real built-in kit through the same conversion.
 */
#include "session/drums/drum_library_entries.h"

#include <gtest/gtest.h>

#include "mix/drums/drum_defaults.h"
#include "session/drums/builtin_library.h"

#include "model/json_test_text.h"

namespace lr8::app {
namespace {

using model::json_test::parse;

TEST(DrumLibraryEntries, BeatLaneTextBecomesSteps) {
    const json::Value lanes =
        parse(R"({"BD": "X.xo-?", "SD": "................XXXX", "CH": 7, "OH": ""})");
    struct Case {
        int lane;
        std::vector<int> on;
        std::vector<double> velocity;  // of the steps that are on
    };
    // BD's "X.xo-?" turns on steps 0, 2 and 3 at 1.0, 0.75 and 0.45; the characters '.', '-' and
    // '?' leave a step off.
    const Case cases[] = {
        {0, {0, 2, 3}, {1.0, 0.75, 0.45}},  // shorter than 16: only its first steps
        {1, {}, {}},                         // characters past the 16th ignored
        {7, {}, {}},                         // not a text: cleared
        {8, {}, {}},
        {10, {}, {}},                        // not named: cleared
    };
    for (const Case& c : cases) {
        const model::DrumLaneSteps steps = beatLaneSteps(lanes, c.lane);
        // Holds even for a lane that the beat does not name, so applying a beat replaces such a
        // lane with silence.
        EXPECT_TRUE(steps.used);
        std::vector<int> on;
        std::vector<double> velocity;
        for (int s = 0; s < 16; ++s) {
            if (steps.on[s]) {
                on.push_back(s);
                velocity.push_back(steps.velocity[s]);
            } else {
                EXPECT_EQ(steps.velocity[s], 1.0) << "lane " << c.lane << " step " << s;
            }
        }
        EXPECT_EQ(on, c.on) << "lane " << c.lane;
        EXPECT_EQ(velocity, c.velocity) << "lane " << c.lane;
    }
}

TEST(DrumLibraryEntries, KitParamsStandWhileFmValuesClamp) {
    const json::Value voices = parse(
        R"({"SD": {"params": {"level": 3, "tune": -40, "send": "0.9"},)"
        R"(        "fm": {"algo": 3.5, "pEnv": 100, "dec": 0.001, "noise": "1"}},)"
        R"(  "LT": {"fm": {"algo": 4}}})");
    const DrumLaneSound sd = kitLaneSound(&voices, 1);
    // Values under "params" pass through without limits, while a missing one such as tone takes
    // its default.
    EXPECT_EQ(sd.mix.level, 3);
    EXPECT_EQ(sd.mix.tune, -40);
    EXPECT_EQ(sd.mix.tone, 0.5);
    EXPECT_EQ(sd.mix.send, mix::defaultDrumSend(1));  // a text is not a number
    EXPECT_EQ(sd.voice.engine, mix::DrumEngine::Fm);
    // The fraction is cut off, not rounded: 3.5 gives 3. Below, pEnv 100 comes down to 60 and dec
    // 0.001 goes up to 0.015.
    EXPECT_EQ(sd.voice.algo, 3);
    EXPECT_EQ(sd.voice.pEnv, 60);
    EXPECT_EQ(sd.voice.dec, 0.015);
    EXPECT_EQ(sd.voice.noise, mix::defaultDrumFm(1).noise);

    const DrumLaneSound lt = kitLaneSound(&voices, 2);
    // An algorithm of 4 is replaced by the lane's default.
    EXPECT_EQ(lt.voice.algo, mix::defaultDrumFm(2).algo);
    // The cast gives both list entries the same pointer type; a bare nullptr would stop the list's
    // type from being deduced.
    for (const json::Value* none : {static_cast<const json::Value*>(nullptr), &voices}) {
        const DrumLaneSound bd = kitLaneSound(none, 0);  // no kit, or a lane the kit lacks
        EXPECT_EQ(bd.mix.level, 1);
        EXPECT_EQ(bd.mix.decay, 0.5);
        EXPECT_EQ(bd.mix.send, mix::defaultDrumSend(0));
        EXPECT_EQ(bd.voice.engine, mix::DrumEngine::Fm);
        EXPECT_EQ(bd.voice.pEnv, mix::defaultDrumFm(0).pEnv);
    }
}

TEST(DrumLibraryEntries, FirstBuiltInKitSnare) {
    const json::Value* voices = builtinDrumKits().items[0].find("voices");
    const DrumLaneSound sd = kitLaneSound(voices, 1);
    EXPECT_EQ(sd.mix.tune, 6.4);
    EXPECT_EQ(sd.mix.tone, 0.62);
    EXPECT_EQ(sd.mix.send, 0.25);
    EXPECT_EQ(sd.voice.algo, 2);
    EXPECT_EQ(sd.voice.ratio, 0.294);
    EXPECT_EQ(sd.voice.engine, mix::DrumEngine::Fm);
}

}  // namespace
}  // namespace lr8::app
