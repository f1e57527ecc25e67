/*
 * Pins down how drum voices and the drum chip travel to and from JSON, and how one field of a lane
 * or voice is reached by name. Stored text is parsed and read, and the outcome is compared with
 * the default FM voices after the expected changes are made to them by hand. In the other
 * direction the written text itself is compared, since key order and number format are part of the
 * stored form. The reader does not fail on bad members: it clamps, converts or skips them.
 */
#include "session/drums/drum_settings.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/json_test_text.h"
#include "support/drum_voices.h"

namespace lr8::app {
namespace {

using model::json_test::parse;

void expectVoice(const mix::DrumVoice& actual, const mix::DrumVoice& expected) {
    // The voice under test goes into the first lane, so a failure message prints it under "BD"
    // whichever lane it came from.
    EXPECT_TRUE(test::sameVoice(actual, expected)) << json::stringifyJson(drumVoicesToJson({actual}), 0);
}

TEST(DrumSettings, FieldsByNameFallBackToSendAndBlend) {
    // Five different values, so a name that leads to the wrong member shows up: "level" must give
    // 1 and "decay" 4.
    mix::DrumLaneMix m{1, 2, 3, 4, 5};
    EXPECT_EQ(drumLaneField(m, "level"), 1);
    EXPECT_EQ(drumLaneField(m, "decay"), 4);
    EXPECT_EQ(&drumLaneField(m, "send"), &m.send);
    // Names are case-sensitive: "Level" is unknown and ends up at send. Comparing addresses proves
    // that the member itself is returned, so a write through the result reaches the mix.
    EXPECT_EQ(&drumLaneField(m, "Level"), &m.send);
    mix::DrumVoice v;
    EXPECT_EQ(&drumVoiceField(v, "pEnv"), &v.pEnv);
    EXPECT_EQ(&drumVoiceField(v, "drive"), &v.drive);
    EXPECT_EQ(&drumVoiceField(v, "algo"), &v.blend);
    EXPECT_EQ(&drumVoiceField(v, ""), &v.blend);
}

// The stored voices: what each kind of member turns into.
TEST(DrumSettings, StoredVoicesReadLenientlyAndClamp) {
    const DrumVoices voices = drumVoicesFromJson(parse(
        R"({"BD": {"engine": "analog", "algo": 4, "pEnv": -3, "ratio": null, "noise": [1]},)"
        R"( "SD": {"algo": 3.9, "pEnv": 100, "dec": "0.2", "fb": true, "warp": false, "drive": "loud"},)"
        R"( "LT": false, "MT": null, "HT": 7, "RS": {"algo": "2", "pTime": 1e-9, "blend": 0.25},)"
        R"( "HC": {"algo": -0.5}, "CH": {"algo": 0.99})"
        "}"));
    mix::DrumVoice bd = test::fmDefaultVoice(0);
    bd.pEnv = 0;      // clamped up to its minimum
    bd.ratio = 0.25;  // null reads as 0, clamped
    expectVoice(voices[0], bd);  // engine stays fm, algo 4 ignored, the array skipped

    mix::DrumVoice sd = test::fmDefaultVoice(1);
    // The fraction is dropped before the range counts, so 3.9 becomes 3, while the 4 stored for BD
    // is ignored rather than clamped to 3.
    sd.algo = 3;
    sd.pEnv = 60;
    // For the continuous members, text holding a number is read as that number, true as 1 and
    // false as 0.
    sd.dec = 0.2;
    sd.fb = 1;
    sd.warp = 0;
    expectVoice(voices[1], sd);  // "loud" is not a number: drive keeps its default

    expectVoice(voices[2], test::fmDefaultVoice(2));  // false keeps the default voice
    expectVoice(voices[3], test::fmDefaultVoice(3));
    expectVoice(voices[4], test::fmDefaultVoice(4));  // a number holds no members

    mix::DrumVoice rs = test::fmDefaultVoice(5);
    // 1e-9 is raised to the shortest allowed time, 0.001.
    rs.pTime = 0.001;
    rs.blend = 0.25;
    expectVoice(voices[5], rs);  // algo as text is not taken
    expectVoice(voices[6], test::fmDefaultVoice(6));
    mix::DrumVoice ch = test::fmDefaultVoice(7);
    ch.algo = 0;
    expectVoice(voices[7], ch);
    // The text has no members for lanes 8 to 10, and a missing lane gets its default voice.
    for (int l = 8; l < 11; ++l) expectVoice(voices[l], test::fmDefaultVoice(l));
}

TEST(DrumSettings, AnythingButAnObjectRestoresEveryDefault) {
    for (const char* text : {"[]", "null", "\"x\"", "3"}) {
        const DrumVoices voices = drumVoicesFromJson(parse(text));
        for (int l = 0; l < 11; ++l) expectVoice(voices[l], test::fmDefaultVoice(l));
    }
}

TEST(DrumSettings, StoredVoicesKeepTheirFormatAndReadBack) {
    DrumVoices voices;
    for (int l = 0; l < 11; ++l) voices[l] = mix::defaultDrumFm(l);
    voices[0].engine = mix::DrumEngine::Fm;
    // Blend is written as "hybrid", not under its C++ name, so renaming the enumerator must not
    // change the stored word.
    voices[1].engine = mix::DrumEngine::Blend;
    voices[1].algo = 3;
    voices[1].fmAmt = 0.123;
    const std::string text = json::stringifyJson(drumVoicesToJson(voices), 0);
    // Only the beginning is compared, and it stops in the middle of the "warp" key on purpose of
    // length alone.
    const std::string start =
              R"({"BD":{"engine":"fm","algo":0,"pEnv":34,"pTime":0.04,"ratio":1,"fmAmt":0.3,"fmDec":0.03,)"
              R"("fb":0.15,"warp":0,"noise":0.25,"dec":0.5,"drive":0.3,"blend":0.5},"SD":{"engine":"hybrid",)"
              R"("algo":3,"pEnv":10,"pTime":0.02,"ratio":2.37,"fmAmt":0.123,"fmDec":0.08,"fb":0.25,"war)";
    EXPECT_EQ(text.substr(0, start.size()), start);
    EXPECT_NE(text.find(R"("LT":{"engine":"analog")"), std::string::npos);
    const DrumVoices back = drumVoicesFromJson(parse(text));
    for (int l = 0; l < 11; ++l) {
        mix::DrumVoice expected = voices[l];
        expected.engine = mix::DrumEngine::Fm;  // every restored lane plays fm
        expectVoice(back[l], expected);
    }
}

TEST(DrumSettings, ChipReadsEachReadableMember) {
    struct Case {
        const char* text;
        mix::DrumChip expected;
    };
    // The chip is stricter than the voices: the number 1 is not taken for on, and the text "0.5"
    // leaves rate at its default 0.3. Numbers are still held to 0..1, so era 2 becomes 1 and bits
    // -1 becomes 0.
    const Case cases[] = {
        {R"({"on": true, "era": 0.1, "bits": 0.2, "rate": 0.9})", {true, 0.1, 0.2, 0.9}},
        {R"({"on": 1, "era": 2, "bits": -1, "rate": "0.5"})", {false, 1, 0, 0.3}},
        {R"({})", {false, 0.5, 0.33, 0.3}},
        {R"([true])", {false, 0.5, 0.33, 0.3}},
    };
    for (const Case& c : cases) {
        const mix::DrumChip chip = drumChipFromJson(parse(c.text));
        EXPECT_EQ(chip.on, c.expected.on) << c.text;
        EXPECT_EQ(chip.era, c.expected.era) << c.text;
        EXPECT_EQ(chip.bits, c.expected.bits) << c.text;
        EXPECT_EQ(chip.rate, c.expected.rate) << c.text;
    }
    EXPECT_EQ(json::stringifyJson(drumChipToJson({true, 0.5, 0.33, 0.3}), 0),
              R"({"on":true,"era":0.5,"bits":0.33,"rate":0.3})");
}

}  // namespace
}  // namespace lr8::app
