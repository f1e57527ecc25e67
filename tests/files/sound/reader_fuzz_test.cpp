#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "files/sound/pad_map_reader.h"
#include "files/sound/sound_preset.h"
#include "support/text_mutation.h"
#include "synths/synth_engine.h"

// Mutated preset and pad map texts fed to the readers: they must never fault
// (the sanitizer build runs this too), and whatever they accept must be in
// range and survive a write and a read back.
namespace lr8::files {
namespace {

// Pieces the mutations splice in, so that many mutants stay JSON and reach
// the member readers instead of the parser's first refusal.
const char* const kPieces[] = {
    "null", "true", "false", "0", "-1", "2.5", "1e308", "-1e308", "\"\"", "\"x\"", "[]", "{}",
    "[0.5]", "[1, 2]", "[true, \"a\"]", "{\"mirror\": true}", "{\"assign\": [{}]}",
    "\"Bright\"", "\"millie\"", "\"right\"", ",", ":", "\"", "{", "}", "[", "]", "\\u0000", "\xC3",
};

std::string mutate(const std::string& text, std::mt19937& random) {
    return test::mutateText(text, random, kPieces);
}

Sound richSound() {
    Sound s;
    s.name = "Fuzz";
    s.engine = "millie";
    s.tags = {"pad", "Dark"};
    s.params = {{"vcf_cutoff", 0.4}, {"uni_voices", 0.5}, {"dly_on", 1.0}};
    s.macros = {{"Bright", 0.3, {{"vcf_cutoff", 0.1, 0.9}}}, {"Width", 0.8, {}}};
    s.pads = {PadPosition{0.5, -0.5}, PadPosition{}, PadPosition{1.0, 0.0}, PadPosition{0.0, -1.0}};
    s.padOverrides[{1, 0}] = PadDirection{false, {{"dly_mix", 0.5}, {"uni_spread", -0.2}}};
    s.padOverrides[{1, 1}] = PadDirection{true, {}};
    return s;
}

bool inRange(const Sound& s) {
    for (const auto& [id, value] : s.params) {
        if (!(value >= 0.0 && value <= 1.0)) return false;
    }
    for (const PadPosition& pad : s.pads) {
        if (!(std::fabs(pad.x) <= 1.0 && std::fabs(pad.y) <= 1.0)) return false;
    }
    return s.macros.size() <= 4;
}

TEST(ReaderFuzzTest, MutatedPresetsNeverFaultAndAcceptedOnesRoundTrip) {
    const std::string seed = soundPresetText(richSound());
    std::mt19937 random(20261212);
    int accepted = 0;
    for (int i = 0; i < 20000; ++i) {
        const std::string text = mutate(seed, random);
        Sound sound;
        std::string error;
        if (!readSoundPreset(text, sound, &error)) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        ++accepted;
        ASSERT_TRUE(inRange(sound)) << text;
        Sound back;
        ASSERT_TRUE(readSoundPreset(soundPresetText(sound), back)) << text;
        // Mirrored entries lose their targets on writing; everything else comes back.
        for (auto& [key, entry] : sound.padOverrides) {
            if (entry.mirror) entry.targets.clear();
        }
        ASSERT_EQ(back, sound) << text;
    }
    EXPECT_GT(accepted, 1000);  // the mutations reach the member readers
}

TEST(ReaderFuzzTest, MutatedPadMapsNeverFault) {
    std::mt19937 random(7);
    int accepted = 0;
    for (const std::string& id : synths::engineIds()) {
        const std::string seed = factoryPadMapText(id);
        for (int i = 0; i < 5000; ++i) {
            PadMap map;
            std::string error;
            if (!readPadMap(mutate(seed, random), map, &error)) {
                EXPECT_FALSE(error.empty());
                continue;
            }
            ++accepted;
            for (const auto& pad : map.pads) {
                for (const PadDirection& direction : pad) {
                    for (const PadTarget& target : direction.targets) {
                        ASSERT_LE(std::fabs(target.amount), 1.0);
                    }
                }
            }
        }
    }
    EXPECT_GT(accepted, 500);
}

}  // namespace
}  // namespace lr8::files
