/*
 * Checks the factory sound table and the library loaded from it. A row name has the form
 * "Category/Name"; factorySoundText turns it into preset text, readSoundPreset turns that into a
 * Sound, and loadFactorySounds gives all the sounds in an order of their own. The tests hold the
 * rows to fixed counts, each text to the exact output of the writer, and the tags to the knob
 * values they describe. Adding, removing or retagging a sound can therefore mean updating the word
 * list, the row set or the counts here.
 */
#include "files/sound/factory_sound_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "files/sound/sound_library.h"
#include "files/sound/slot_sound_push.h"
#include "files/sound/sound_preset.h"
#include "files/sound/voice_settings.h"
#include "synths/synth_engine.h"

namespace lr8::files {
namespace {

// The words allowed after the category tag. A preset with a tag outside this set fails.
const std::set<std::string> kDescriptiveWords = {
    "bright", "resonant", "dirty", "hollow", "deep", "detuned", "warm", "soft", "thin", "dark",
    "simple", "fizzy", "aggressive", "sharp", "metallic", "noise", "acid", "atonal", "funky", "mellow"};

// The rows whose text carries version 2, which must be exactly those whose pads are off centre.
// Moving the pads of another preset, or centring these, means changing this set too.
const std::set<std::string> kVersionTwoRows = {
    "Bass/Angry Sub", "Bass/Classic Bassline", "Bass/Clean Bass", "Bass/Cobalt Thump", "Bass/Dark Bass",
    "Bass/Dark Sub", "Bass/Deep Bassline", "Bass/Deep Bottom", "Bass/Deep Groove", "Bass/Groovy Thump",
    "Bass/House Sub", "Bass/Marble Bassline", "Bass/Pure Bassline", "Bass/Saw Thump", "Bass/Shadow Bottom",
    "Bass/Sour Acid", "Bass/Sparkly Groove", "Bass/Square Bass", "Bass/Stepper Sequence", "Bass/Wide Low End",
    "Pad/Bowed Strings"};

std::string lower(std::string text) {
    // The unsigned char parameter matters because std::tolower is undefined for negative values
    // other than EOF, which a plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

TEST(FactorySoundTableTest, RowsAreSortedAndCountedByCategoryAndEngine) {
    const std::vector<std::string>& rows = factorySoundNames();
    ASSERT_EQ(rows.size(), 768u);
    // Searching for a neighbour pair where the first is greater or equal finds wrong order and
    // duplicates alike, so reaching the end proves a strictly ascending list.
    EXPECT_TRUE(std::adjacent_find(rows.begin(), rows.end(), std::greater_equal<>()) == rows.end())
        << "rows are not in strictly ascending byte order";

    std::map<std::string, std::map<std::string, int>> counts;
    for (const std::string& row : rows) {
        Sound s;
        ASSERT_TRUE(readSoundPreset(factorySoundText(row), s)) << row;
        ++counts[row.substr(0, row.find('/'))][s.engine];
    }
    // The counts add up to the 768 rows: 101 bass, 196 keys, 350 lead and 121 pad. The library
    // test below repeats those four sums, so both tables have to change together.
    const std::map<std::string, std::map<std::string, int>> expected = {
        {"Bass", {{"bobby", 11}, {"brown", 32}, {"millie", 58}}},
        {"Keys", {{"bobby", 67}, {"brown", 59}, {"millie", 70}}},
        {"Lead", {{"bobby", 30}, {"brown", 132}, {"millie", 188}}},
        {"Pad", {{"bobby", 34}, {"brown", 47}, {"millie", 40}}},
    };
    EXPECT_EQ(counts, expected);
}

TEST(FactorySoundTableTest, EveryPresetIsWrittenAsTheWriterWritesItWithItsCategoryFirst) {
    for (const std::string& row : factorySoundNames()) {
        const std::string text = factorySoundText(row);
        Sound s;
        std::string error;
        ASSERT_TRUE(readSoundPreset(text, s, &error)) << row << ": " << error;
        // Reading and writing again must give the same bytes, so a preset edited by hand with
        // other spacing, key order or number format fails even if its values are right.
        EXPECT_EQ(soundPresetText(s), text) << row;
        EXPECT_EQ(s.name, row.substr(row.find('/') + 1));

        ASSERT_FALSE(s.tags.empty()) << row;
        EXPECT_EQ(s.tags.front(), lower(row.substr(0, row.find('/')))) << row;
        EXPECT_LE(s.tags.size(), 8u) << row;
        const std::set<std::string> distinct(s.tags.begin(), s.tags.end());
        EXPECT_EQ(distinct.size(), s.tags.size()) << row << ": a word twice";
        // Starts at 1 because the first tag is the category, which is not one of the descriptive
        // words.
        for (std::size_t i = 1; i < s.tags.size(); ++i) EXPECT_TRUE(kDescriptiveWords.count(s.tags[i])) << row;

        EXPECT_TRUE(s.macros.empty()) << row;
        // The voice settings a preset implies fold back into the same values,
        // so KEEP of a freshly loaded factory sound stores the preset itself.
        EXPECT_EQ(capturedSound(s, voiceSettingsOfSound(s)), s) << row;
        const auto engine = synths::createEngine(s.engine);
        // The matching size and the lookup of each id below work together: as the ids in params
        // are distinct, they cover the engine's whole table with none left out and none unknown.
        EXPECT_EQ(s.params.size(), engine->paramTable().size()) << row;
        for (const auto& [id, value] : s.params) {
            EXPECT_GE(engine->findParam(id), 0) << row << " " << id;
            EXPECT_TRUE(value >= 0.0 && value <= 1.0) << row << " " << id;
        }

        EXPECT_TRUE(s.padOverrides.empty()) << row;
        const bool versionTwo = text.find("\"version\": 2,") != std::string::npos;
        EXPECT_EQ(versionTwo, kVersionTwoRows.count(row) == 1) << row;
        EXPECT_EQ(!synths::padsCentered(s.pads), versionTwo) << row;
    }
}

// The browser's words must tell the truth: within one engine, the knob behind
// a word separates the presets that carry it from those that carry its
// opposite (or do not carry it). The colour words are read from the sound
// itself; the listening test holds them to it.
TEST(FactorySoundTableTest, DescriptiveTagsAgreeWithTheKnobs) {
    struct Case {
        const char* engine;
        const char* param;
        const char* tag;
        const char* below;  // presets with this tag (or, when empty, without tag) lie below
    };
    const Case cases[] = {
        {"brown", "vcf_res", "resonant", ""},     {"millie", "vcf_res", "resonant", ""},
        {"brown", "distortion", "dirty", ""},     {"bobby", "unison", "detuned", ""},
    };
    const std::vector<Sound> sounds = loadFactorySounds();
    for (const Case& c : cases) {
        // Both start values lie outside the 0 to 1 range of a knob. A lowestTagged still at 2.0
        // shows that no preset carried the tag, and a highestBelow still at -1.0 lets an empty
        // lower group pass.
        double lowestTagged = 2.0, highestBelow = -1.0;
        for (const Sound& s : sounds) {
            if (s.engine != c.engine) continue;
            const double knob = s.params.at(c.param);
            if (s.hasTag(c.tag)) lowestTagged = std::min(lowestTagged, knob);
            // With an empty below, the lower group is every preset of the engine without the tag.
            const bool below = *c.below ? s.hasTag(c.below) : !s.hasTag(c.tag);
            if (below) highestBelow = std::max(highestBelow, knob);
        }
        EXPECT_LT(lowestTagged, 2.0) << c.engine << " has no preset tagged " << c.tag;
        // The groups may not touch. If the lowest tagged preset had a knob of 0.6, an untagged one
        // at 0.6 would fail and one at 0.59 would pass.
        EXPECT_GT(lowestTagged, highestBelow) << c.engine << " " << c.param << " " << c.tag;
    }
}

TEST(FactorySoundTableTest, TheLibraryHoldsEveryRowSortedByNameThenEngine) {
    const std::vector<Sound> sounds = loadFactorySounds();
    ASSERT_EQ(sounds.size(), 768u);
    // Sorting goes by name across all categories, unlike the rows, which begin with the category.
    // The engine settles the order of sounds that share a name.
    EXPECT_TRUE(std::is_sorted(sounds.begin(), sounds.end(), [](const Sound& a, const Sound& b) {
        return std::tie(a.name, a.engine) < std::tie(b.name, b.engine);
    }));
    std::map<std::string, int> perCategory;
    for (const Sound& s : sounds) ++perCategory[s.tags.front()];
    EXPECT_EQ(perCategory, (std::map<std::string, int>{{"bass", 101}, {"keys", 196}, {"lead", 350}, {"pad", 121}}));
}

TEST(FactorySoundTableTest, ANameThatIsNoRowGivesAnEmptyTextThatIsRefused) {
    // The lookup needs the full row name in its exact case: the first entry lacks its category and
    // the second has a lower-case letter. The empty text it gives must then be refused by the
    // reader, so a wrong name can't pass as a blank sound.
    for (const std::string name : {"Amber Bassline", "Bass/amber bassline", "rows", "sounds/rows.txt", ""}) {
        const std::string text = factorySoundText(name);
        EXPECT_TRUE(text.empty()) << name;
        Sound s;
        EXPECT_FALSE(readSoundPreset(text, s)) << name;
    }
}

}  // namespace
}  // namespace lr8::files
