/*
 * These tests fix how the text of a sound preset becomes a Sound, how a Sound is written back, and
 * how tags and out-of-range values are tidied. Most reading tests pass raw JSON members to the
 * preset helper, which wraps them in the smallest acceptable preset, and hand the result to the
 * read helper. Round trips go through soundPresetText or soundToJson and compare whole sounds. The
 * tests share no state, since each builds its own Sound. The last two tests call the methods of
 * Sound directly, without any JSON.
 */
#include "files/sound/sound_preset.h"

#include <gtest/gtest.h>

#include <string>

namespace lr8::files {
namespace {

// The members are raw JSON text and go in unescaped, without a leading comma: the helper adds ", "
// only when there is something to add, because a comma before the closing brace would make the
// text invalid.
std::string preset(const std::string& members) {
    return R"({"format": "lyrane8.sound", "version": 1, "name": "N", "engine": "bobby")" +
           (members.empty() ? std::string() : ", " + members) + "}";
}

// The check is an EXPECT because gtest's ASSERT macros return from the function without a value
// and so only compile in void functions. After a refusal the caller still gets a Sound and its own
// checks run as well.
Sound read(const std::string& text) {
    Sound sound;
    std::string error;
    EXPECT_TRUE(readSoundPreset(text, sound, &error)) << error;
    return sound;
}

TEST(SoundPresetTest, RefusalsGiveTheirExactReasonAndLeaveTheSoundAlone) {
    struct Case {
        std::string text;
        std::string reason;
    };
    // The texts also fix the order of the checks: format, version, name, engine. The one with
    // version 2.5 has no name or engine either, yet the version is the reason given. A missing
    // version is reported as 0, and "[1]", though valid JSON, gets the bare prefix with nothing
    // after it.
    const Case cases[] = {
        {"{", "not JSON: "},  // prefix checked below: the parser's message follows
        {"[1]", "not JSON: "},
        {R"({"format": "other", "version": 1})", "not an Lyrane 8 sound preset"},
        {R"({"format": 7})", "not an Lyrane 8 sound preset"},
        {R"({"format": "lyrane8.sound", "name": "a", "engine": "bobby"})",
         "a preset from a newer Lyrane (format version 0)"},
        {R"({"format": "lyrane8.sound", "version": 2.5})",
         "a preset from a newer Lyrane (format version 2.5)"},
        {R"({"format": "lyrane8.sound", "version": 1, "engine": "bobby"})", "name: missing"},
        {R"({"format": "lyrane8.sound", "version": 1, "name": 3, "engine": "bobby"})",
         "name: missing"},
        {R"({"format": "lyrane8.sound", "version": 1, "name": "a"})", "engine: missing"},
        {R"({"format": "lyrane8.sound", "version": 1, "name": "a", "engine": "piano"})",
         "engine: unknown \"piano\""},
    };
    for (const Case& c : cases) {
        Sound sound;
        sound.name = "kept";
        std::string error;
        EXPECT_FALSE(readSoundPreset(c.text, sound, &error)) << c.text;
        if (c.text == "{") {
            // Searching backwards from position 0 can only match at the very start, so a result of
            // 0 means that the error begins with the prefix.
            EXPECT_EQ(error.rfind(c.reason, 0), 0u) << error;
        } else {
            EXPECT_EQ(error, c.reason) << c.text;
        }
        // The whole sound is compared with a default one that has only its name changed, so a
        // field filled in before the refusal would show up here.
        EXPECT_EQ(sound, [] { Sound s; s.name = "kept"; return s; }()) << c.text;
    }
}

TEST(SoundPresetTest, AcceptsOtherVersionKindsAndOldNumbers) {
    // A version that is not a number passes, even the string "7", and so do numbers up to 2,
    // negative ones included. Together with the refusal of 2.5 above, this puts the limit for
    // numbers at 2 or just over it. The empty name passes too: a name must be a string, but it may
    // have no characters.
    for (const char* version : {R"("7")", "true", "2", "0", "-3", "1.5"}) {
        Sound sound;
        const std::string text = R"({"format": "lyrane8.sound", "version": )" +
                                 std::string(version) + R"(, "name": "", "engine": "brown"})";
        EXPECT_TRUE(readSoundPreset(text, sound)) << version;
        EXPECT_EQ(sound.engine, "brown");
        EXPECT_EQ(sound.name, "");
    }
}

TEST(SoundPresetTest, ParamsAreClampedAndOnlyNumbersKept) {
    // For a repeated key the last value counts: env_a is -2 and then 0.25, and 0.25 is kept, where
    // the first would have clamped to 0. The boolean is dropped here, although macros and pads
    // read true as 1.
    const Sound sound =
        read(preset(R"("params": {"vcf_res": 1.7, "x": "a", "dly_on": true, "env_a": -2,
                      "env_a": 0.25})"));
    const ParamValues expected{{"env_a", 0.25}, {"vcf_res", 1.0}};
    EXPECT_EQ(sound.params, expected);
}

TEST(SoundPresetTest, TagsAreKeptAsWrittenWithoutNormalising) {
    const Sound sound = read(preset(R"("tags": ["Bass", 3, "bass", "Dark"])"));
    EXPECT_EQ(sound.tags, (std::vector<std::string>{"Bass", "bass", "Dark"}));
}

TEST(SoundPresetTest, MacrosFollowTheReadingRules) {
    // "Bright" has no value and gets 0.5. "bright" is dropped because names that differ only in
    // case count as the same, and the second "Punch" goes for the same reason, so the first one's
    // 2, clamped to 1, stands. The string is skipped and false reads as 0. "Grit" is the fourth
    // macro kept, which leaves no place for "Chaos".
    const Sound sound = read(preset(R"("macros": [
        {"name": "Bright", "targets": [{"param": "vcf_freq", "at0": -1, "at1": true},
                                       {"at0": 1}, {"param": "env_a", "at1": "x"}]},
        {"name": "bright", "value": 0.1},
        {"name": "Punch", "value": 2},
        {"name": "Punch", "value": 0.2},
        "not an object",
        {"name": "Move", "value": false},
        {"name": "Grit", "value": 0.4},
        {"name": "Chaos", "value": 0.9}])"));
    ASSERT_EQ(sound.macros.size(), 4u);
    // For vcf_freq, -1 clamps to 0 and true reads as 1. The target without a param is left out.
    // For env_a both ends become 0, one because it is missing and the other because it is a
    // string.
    const std::vector<MacroTarget> brightTargets{{"vcf_freq", 0.0, 1.0}, {"env_a", 0.0, 0.0}};
    EXPECT_EQ(sound.macros[0], (SoundMacro{"Bright", 0.5, brightTargets}));
    EXPECT_EQ(sound.macros[1], (SoundMacro{"Punch", 1.0, {}}));
    EXPECT_EQ(sound.macros[2], (SoundMacro{"Move", 0.0, {}}));
    EXPECT_EQ(sound.macros[3], (SoundMacro{"Grit", 0.4, {}}));
}

TEST(SoundPresetTest, PadsReadWhateverTheVersionAndClamp) {
    // The helper writes version 1, and the pads are read all the same. A pad needs two entries:
    // [0.5] gives the centre, not 0.5 on the first axis. In a pair each entry is read by itself,
    // so [2, "a"] gives 1 and 0.
    const Sound sound = read(preset(
        R"("pads": {"tone": [2, "a"], "space": [0.5], "motion": [true, -0.25], "shape": 1})"));
    EXPECT_EQ(sound.pads[0], (PadPosition{1.0, 0.0}));
    EXPECT_EQ(sound.pads[1], (PadPosition{0.0, 0.0}));
    EXPECT_EQ(sound.pads[2], (PadPosition{1.0, -0.25}));
    EXPECT_EQ(sound.pads[3], (PadPosition{0.0, 0.0}));
}

TEST(SoundPresetTest, OverridesKeepMirrorOnlyOnLeftAndDown) {
    // Keys are pad index and direction index: tone is 0, and right, left and up are 0, 1 and 2. An
    // empty object still makes an entry, while a number for a direction or a string for a pad
    // makes none, which leaves three. The amount 3 clamps to 1.
    const Sound sound = read(preset(R"("padOverrides": {
        "tone": {"right": {"mirror": true, "assign": [{"param": "vcf_res", "amount": 3}]},
                 "left": {"mirror": true, "assign": [{"param": "x", "amount": 0.1}]},
                 "up": {}, "down": 5},
        "space": "no"})"));
    ASSERT_EQ(sound.padOverrides.size(), 3u);
    EXPECT_EQ(sound.padOverrides.at({0, 0}), (PadDirection{false, {{"vcf_res", 1.0}}}));
    EXPECT_EQ(sound.padOverrides.at({0, 1}), (PadDirection{true, {{"x", 0.1}}}));
    EXPECT_EQ(sound.padOverrides.at({0, 2}), PadDirection{});

    // Written back: the mirrored left keeps only its mirror flag.
    const json::Value back = soundToJson(sound);
    const json::Value* tone = back.find("padOverrides")->find("tone");
    EXPECT_EQ(json::stringifyJson(*tone, 0),
              R"({"right":{"assign":[{"param":"vcf_res","amount":1}]},"left":{"mirror":true},)"
              R"("up":{"assign":[]}})");
}

TEST(SoundPresetTest, VersionTwoOnlyWithMovedPadsOrOverrides) {
    Sound sound;
    sound.params["vcf_freq"] = 0.5;
    const std::string plain = soundPresetText(sound);
    EXPECT_EQ(plain,
              "{\n  \"format\": \"lyrane8.sound\",\n  \"version\": 1,\n  \"name\": \"Init\",\n"
              "  \"engine\": \"bobby\",\n  \"tags\": [],\n  \"params\": {\n"
              "    \"vcf_freq\": 0.5\n  },\n  \"macros\": []\n}\n");

    Sound moved = sound;
    // One coordinate off centre is enough for version 2, and then all four pads are written, the
    // centred ones too. The overrides stay out because there are none.
    moved.pads[3].y = -0.5;
    const json::Value movedValue = soundToJson(moved);
    EXPECT_EQ(movedValue.find("version")->number, 2.0);
    EXPECT_EQ(json::stringifyJson(*movedValue.find("pads"), 0),
              R"({"tone":[0,0],"space":[0,0],"motion":[0,0],"shape":[0,-0.5]})");
    EXPECT_EQ(movedValue.find("padOverrides"), nullptr);

    Sound overridden = sound;
    // An override alone also raises the version and brings the pads with it, although they are all
    // centred.
    overridden.padOverrides[{1, 2}] = PadDirection{false, {{"dly_mix", 0.5}}};
    const json::Value overriddenValue = soundToJson(overridden);
    EXPECT_EQ(overriddenValue.find("version")->number, 2.0);
    EXPECT_EQ(json::stringifyJson(*overriddenValue.find("pads"), 0),
              R"({"tone":[0,0],"space":[0,0],"motion":[0,0],"shape":[0,0]})");
    EXPECT_NE(overriddenValue.find("padOverrides"), nullptr);
}

TEST(SoundPresetTest, WritingAndReadingBackGivesAnEqualSound) {
    Sound sound;
    // The name holds quotes, which JSON must escape, and a character of two bytes in UTF-8. Both
    // have to come back byte for byte for the sounds to be equal.
    sound.name = "Glass \"Pad\" \xC3\xA9";
    sound.engine = "millie";
    sound.tags = {"pad", "Bright", "pad"};
    sound.params = {{"vcf_cutoff", 0.125}, {"uni_voices", 0.3}, {"env1_a", 1.0}};
    sound.macros = {{"Width", 0.7, {{"uni_spread", 0.1, 0.9}}}, {"Bright", 0.0, {}}};
    sound.pads = {PadPosition{0.25, -1.0}, PadPosition{}, PadPosition{1.0, 0.0}, PadPosition{}};
    // The mirrored entry has no targets on purpose: the writer would leave them out, and the sound
    // read back would then differ.
    sound.padOverrides[{0, 1}] = PadDirection{true, {}};
    sound.padOverrides[{2, 0}] = PadDirection{false, {{"vib_amount", -0.5}, {"lfo_rate", 1.0}}};

    EXPECT_EQ(read(soundPresetText(sound)), sound);

    Sound fromValue;
    ASSERT_TRUE(readSoundValue(soundToJson(sound), fromValue));
    EXPECT_EQ(fromValue, sound);
}

TEST(SoundPresetTest, TargetsOfAMirroredEntryAreNotWritten) {
    Sound sound;
    sound.padOverrides[{3, 3}] = PadDirection{true, {{"env_a", 0.2}}};
    const Sound back = read(soundPresetText(sound));
    EXPECT_EQ(back.padOverrides.at({3, 3}), (PadDirection{true, {}}));
}

TEST(SoundPresetTest, ReadSoundValueRefusesOtherKinds) {
    Sound sound;
    sound.name = "kept";
    EXPECT_FALSE(readSoundValue(json::Value("text"), sound));
    EXPECT_FALSE(readSoundValue(json::Value::object(), sound));
    EXPECT_EQ(sound.name, "kept");
}

TEST(SoundTest, TagsNormaliseOnlyRoleWordsWhenAdded) {
    EXPECT_EQ(normalizeTag("KEYS"), "keys");
    EXPECT_EQ(normalizeTag("strings"), "");
    Sound sound;
    sound.tags = {"Bass"};
    sound.addTag("strings");
    // "BASS" adds nothing, because the "Bass" already there counts as the same tag, and "strings"
    // adds nothing because it normalises to the empty string. "Bass" itself keeps its capital.
    sound.addTag("BASS");
    sound.addTag("Lead");
    EXPECT_EQ(sound.tags, (std::vector<std::string>{"Bass", "lead"}));
    EXPECT_TRUE(sound.hasTag("bass"));
    EXPECT_FALSE(sound.hasTag("Bass"));  // the word is taken as given
}

TEST(SoundTest, SanitizeDropsNonFiniteParamsAndClampsPads) {
    Sound sound;
    sound.params = {{"a", 0.5}, {"b", std::nan("")}, {"c", INFINITY}};
    // A coordinate that is not finite goes to the centre rather than to the nearest end, so minus
    // infinity gives 0 and not -1. The finite 3 clamps to 1.
    sound.pads[0] = {std::nan(""), 3.0};
    sound.pads[1] = {-INFINITY, -0.5};
    sound.sanitize();
    EXPECT_EQ(sound.params, (ParamValues{{"a", 0.5}}));
    EXPECT_EQ(sound.pads[0], (PadPosition{0.0, 1.0}));
    EXPECT_EQ(sound.pads[1], (PadPosition{0.0, -0.5}));
}

}  // namespace
}  // namespace lr8::files
