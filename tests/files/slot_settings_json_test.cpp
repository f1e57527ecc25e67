/*
 * Checks how voice, chip and reverb settings are written to JSON and read back, and how voice
 * settings map to and from the parameters of a sound's engine. The JSON tests pin the key order
 * and what a reader does with members of the wrong type or out of range. The voice tests run
 * voiceSettingsOfSound and foldVoiceIntoParams apart and then one after the other, where a
 * consistent sound must come back unchanged.
 */
#include "files/slot_settings_json.h"

#include <gtest/gtest.h>

#include "files/sound/voice_settings.h"

namespace lr8::files {
namespace {

// Uses EXPECT because the ASSERT macros can't be used in a function that returns a value. After a
// failed parse the test therefore carries on with whatever the value holds.
json::Value parse(const std::string& text) {
    json::Value value;
    EXPECT_TRUE(json::parseJson(text, value)) << text;
    return value;
}

TEST(SlotSettingsJsonTest, BlocksRoundTripInTheirKeyOrder) {
    VoiceSettings voice;
    voice.time = 0.25;
    voice.sync = true;
    voice.div = 3;
    EXPECT_EQ(json::stringifyJson(voiceSettingsToJson(voice), 0),
              R"({"poly":true,"unison":false,"delay":false,"time":0.25,"feedback":0.3,)"
              R"("stereo":0.3,"mix":0.3,"sync":true,"div":3})");
    // The readers take a pointer, so the written value needs a name that outlives the call.
    const json::Value voiceValue = voiceSettingsToJson(voice);
    EXPECT_EQ(readVoiceSettings(&voiceValue, VoiceSettings{}), voice);

    ChipSettings chip;
    chip.on = true;
    chip.wave = 4;
    // setEra writes the crush and width knobs along with era, so the round trip below covers more
    // than the fields assigned here.
    chip.setEra(0.2);
    EXPECT_EQ(json::stringifyJson(chipSettingsToJson(ChipSettings{}), 0),
              R"({"on":false,"wave":1,"arp":0,"speed":0.6,"vibrato":0,"bits":0.33,"rate":0.3,)"
              R"("steps":0.6,"width":0.6,"era":0.5})");
    const json::Value chipValue = chipSettingsToJson(chip);
    EXPECT_EQ(readChipSettings(&chipValue), chip);

    const ReverbSettings reverb{true, 0.1, 0.9, 0.5};
    EXPECT_EQ(json::stringifyJson(reverbSettingsToJson(reverb), 0),
              R"({"on":true,"size":0.1,"decay":0.9,"mix":0.5})");
    const json::Value reverbValue = reverbSettingsToJson(reverb);
    EXPECT_EQ(readReverbSettings(&reverbValue), reverb);
}

TEST(SlotSettingsJsonTest, BadMembersKeepTheirDefaults) {
    VoiceSettings defaults;
    defaults.time = 0.9;
    const json::Value voice = parse(
        R"({"poly": 0, "unison": true, "time": "1", "feedback": 7, "mix": -1, "div": 10.5})");
    // A member of the wrong type leaves the default in place: poly given as 0 stays as it was and
    // time given as "1" stays 0.9. A number out of range is pulled to the nearest limit, so
    // feedback 7 becomes 1.0 and mix -1 becomes 0.0.
    VoiceSettings expected = defaults;
    expected.unison = true;
    expected.feedback = 1.0;
    expected.mix = 0.0;
    expected.div = 10;
    EXPECT_EQ(readVoiceSettings(&voice, defaults), expected);
    // Neither a null pointer nor a value that is no object is an error; both give back the
    // defaults passed in.
    EXPECT_EQ(readVoiceSettings(nullptr, defaults), defaults);
    const json::Value list = parse("[1]");
    EXPECT_EQ(readVoiceSettings(&list, defaults), defaults);

    struct IndexCase {
        const char* text;
        int wave;
        int arp;
    };
    // Indexes are rounded and kept in range: -0.5 rounds to -1 and ends at 0, and 1e300 ends at
    // the top wave, 4. Such a number has to be limited before it is converted to int, because an
    // out-of-range conversion is undefined. A boolean or a string leaves the default, 0 for arp
    // and 1 for wave.
    const IndexCase indexes[] = {
        {R"({"wave": 2.5, "arp": -0.5})", 3, 0},   // halves away from zero
        {R"({"wave": -2.5, "arp": 3.49})", 0, 3},
        {R"({"wave": 1e300, "arp": true})", 4, 0},
        {R"({"wave": "3"})", 1, 0},
    };
    for (const IndexCase& c : indexes) {
        const json::Value value = parse(c.text);
        const ChipSettings chip = readChipSettings(&value);
        EXPECT_EQ(chip.wave, c.wave) << c.text;
        EXPECT_EQ(chip.arp, c.arp) << c.text;
    }
    EXPECT_EQ(readChipSettings(nullptr), ChipSettings{});
    EXPECT_EQ(readReverbSettings(&list), ReverbSettings{});
}

TEST(ChipSettingsTest, EraMacroSetsTheCrushAndWidthKnobs) {
    ChipSettings chip;
    chip.wave = 3;
    // 1.5 is held to 1.0 before the other knobs are derived from it, so they land on their end
    // values, while wave is left alone.
    chip.setEra(1.5);
    EXPECT_EQ(chip.era, 1.0);
    EXPECT_EQ(chip.bits, 0.0);
    EXPECT_EQ(chip.rate, 0.0);
    // This comparison allows for rounding in the last bits; the other knobs must match exactly.
    EXPECT_DOUBLE_EQ(chip.steps, 0.2);
    EXPECT_EQ(chip.width, 0.75);
    EXPECT_EQ(chip.wave, 3);

    chip.setEra(0.0);
    EXPECT_EQ(chip.bits, 0.667);
    EXPECT_EQ(chip.rate, 0.55);
    EXPECT_EQ(chip.steps, 1.0);
    const ChipSettings before = chip;
    // NaN must be ignored as a whole. If it reached a compared field, the equality below would
    // fail, since NaN is not equal to itself.
    chip.setEra(std::nan(""));
    EXPECT_EQ(chip, before);
}

TEST(VoiceSettingsTest, SoundsImplyTheirVoiceSettings) {
    Sound millie;
    millie.engine = "millie";
    // Unison wins over poly_mode: uni_voices above zero turns unison on and poly off although
    // poly_mode is 1.0. The delay comes from the dly_ values, while sync and div have no parameter
    // here and keep fixed values.
    millie.params = {{"uni_voices", 0.5}, {"poly_mode", 1.0}, {"dly_on", 1.0}, {"dly_time", 0.2}};
    VoiceSettings voice = voiceSettingsOfSound(millie);
    EXPECT_TRUE(voice.unison);
    EXPECT_FALSE(voice.poly);
    EXPECT_TRUE(voice.delay);
    EXPECT_EQ(voice.time, 0.2);
    EXPECT_FALSE(voice.sync);
    EXPECT_EQ(voice.div, 7);

    Sound brown;
    brown.engine = "brown";
    brown.params = {{"poly", 0.0}};
    EXPECT_FALSE(voiceSettingsOfSound(brown).poly);
    EXPECT_FALSE(voiceSettingsOfSound(brown).unison);

    // Missing values come from a new engine's defaults.
    const Sound bobby;
    const auto engine = synths::makeBobby();
    voice = voiceSettingsOfSound(bobby);
    EXPECT_TRUE(voice.poly);
    EXPECT_EQ(voice.unison, engine->paramValue("unison") >= 0.5);
    EXPECT_EQ(voice.feedback, engine->paramValue("dly_fb"));

    Sound unknown;
    // An engine name that isn't known gives a playable neutral result, poly with the delay off and
    // no mix, rather than a failure.
    unknown.engine = "harp";
    voice = voiceSettingsOfSound(unknown);
    EXPECT_TRUE(voice.poly);
    EXPECT_FALSE(voice.delay);
    EXPECT_EQ(voice.mix, 0.0);
}

TEST(VoiceSettingsTest, FoldingWritesTheVoiceBackPerEngine) {
    VoiceSettings unison;
    unison.unison = true;
    unison.delay = true;
    unison.time = 1.5;

    ParamValues millie{{"uni_voices", 0.5}};
    foldVoiceIntoParams("millie", millie, unison);
    // A voice count that already means unison is kept, so folding doesn't overwrite the sound's
    // own amount. Only a count of zero, as in the next case, is replaced by 2/3. poly_mode drops
    // to 0.0 even though the settings still have poly on, and the time of 1.5 is held to 1.0.
    EXPECT_EQ(millie.at("uni_voices"), 0.5);
    EXPECT_EQ(millie.at("poly_mode"), 0.0);
    EXPECT_EQ(millie.at("dly_on"), 1.0);
    EXPECT_EQ(millie.at("dly_time"), 1.0);

    ParamValues silentUnison{{"uni_voices", 0.0}};
    foldVoiceIntoParams("millie", silentUnison, unison);
    EXPECT_EQ(silentUnison.at("uni_voices"), 2.0 / 3.0);

    ParamValues poly{{"uni_voices", 0.5}};
    foldVoiceIntoParams("millie", poly, VoiceSettings{});
    EXPECT_EQ(poly.at("uni_voices"), 0.0);
    EXPECT_EQ(poly.at("poly_mode"), 1.0);

    ParamValues bobby;
    foldVoiceIntoParams("bobby", bobby, unison);
    EXPECT_EQ(bobby.at("unison"), 1.0);
    ParamValues brown;
    VoiceSettings mono;
    mono.poly = false;
    foldVoiceIntoParams("brown", brown, mono);
    EXPECT_EQ(brown.at("poly"), 0.0);
    ParamValues other;
    foldVoiceIntoParams("harp", other, unison);
    EXPECT_EQ(other.size(), 5u);  // only the delay entries

    // Folding the implied settings into a sound changes none of its values.
    Sound sound;
    sound.engine = "millie";
    // The values agree with each other on purpose. With uni_voices at 0.4 the sound is in unison,
    // for which folding writes poly_mode 0.0; a poly_mode of 1.0 here would not survive the round
    // trip.
    sound.params = {{"uni_voices", 0.4}, {"poly_mode", 0.0}, {"dly_on", 0.0}, {"dly_time", 0.3},
                    {"dly_fb", 0.1}, {"dly_stereo", 0.2}, {"dly_mix", 0.6}};
    ParamValues folded = sound.params;
    foldVoiceIntoParams(sound.engine, folded, voiceSettingsOfSound(sound));
    EXPECT_EQ(folded, sound.params);
}

}  // namespace
}  // namespace lr8::files
