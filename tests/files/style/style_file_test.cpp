/*
 * These tests fix the style file: its exact text, what the reader accepts, the name a style is
 * stored under, and what stays on disk when a write fails. Tests that touch the disk make their
 * own temporary folder, so none depends on files from another. The usual path is to fill a Style,
 * write it with writeStyleFile, read it into a fresh Style and compare the fields. The reading
 * tests write JSON by hand instead, to reach members of the wrong kind that the writer would not
 * produce.
 */
#include "files/style/style_file.h"

#include <gtest/gtest.h>

#include "files/sound/preset_folder_walk.h"
#include "files/sound/sound_preset.h"
#include "support/full_disk.h"
#include "support/temp_folder.h"

namespace lr8::files {
namespace {

// The tags and params are filled so that comparing whole sounds shows whether more than the name
// and engine came through.
Sound namedSound(const std::string& name, const std::string& engine) {
    Sound s;
    s.name = name;
    s.engine = engine;
    s.tags = {"bass"};
    s.params = {{"vcf_res", 0.25}};
    return s;
}

TEST(StyleFileTest, AWrittenStyleReadsBackWithEveryField) {
    Style style;
    style.name = "Night Drive";
    style.tempo = 97.5;
    style.kit = "Club";
    style.beatStyle = "House";
    style.beatName = "Deep";
    // A slot counts as filled through its hasSound flag, so the sound and the flag are set
    // together. Slots 0 and 2 leave a gap, which shows that sounds come back in their own places
    // and do not move up.
    style.sounds[0] = namedSound("Low", "brown");
    style.hasSound[0] = true;
    style.sounds[2] = namedSound("High", "millie");
    style.hasSound[2] = true;
    ChipSettings chip;
    chip.on = true;
    chip.wave = 3;
    // Slot 1 has chip settings but no sound: the two are stored independently of each other.
    style.chip[1] = chip;
    style.drumChip = mix::DrumChip{true, 0.2, 0.4, 0.6};
    style.factory = style.overridden = true;  // never written

    test::TempFolder folder;
    // Neither "not" nor "there" exists yet, so the write has to make both folders before the file.
    const auto file = folder.path() / "not" / "there" / "night.json";
    ASSERT_TRUE(writeStyleFile(style, file));
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));

    Style back;
    ASSERT_TRUE(readStyleFile(file, back));
    EXPECT_EQ(back.name, "Night Drive");
    EXPECT_EQ(back.tempo, 97.5);
    EXPECT_EQ(back.kit, "Club");
    EXPECT_EQ(back.beatStyle, "House");
    EXPECT_EQ(back.beatName, "Deep");
    EXPECT_EQ(back.hasSound, (std::array<bool, 4>{true, false, true, false}));
    EXPECT_EQ(back.sounds[0], style.sounds[0]);
    EXPECT_EQ(back.sounds[2], style.sounds[2]);
    EXPECT_FALSE(back.chip[0].has_value());
    ASSERT_TRUE(back.chip[1].has_value());
    EXPECT_TRUE(back.chip[1]->on);
    EXPECT_EQ(back.chip[1]->wave, 3);
    ASSERT_TRUE(back.drumChip.has_value());
    EXPECT_EQ(back.drumChip->bits, 0.4);
    EXPECT_TRUE(back.drumChip->on);
    EXPECT_FALSE(back.factory);
    EXPECT_FALSE(back.overridden);
}

TEST(StyleFileTest, TheTextHasOneBlankIndentCrLfAndOnlyTheMembersThatApply) {
    Style bare;
    bare.name = "Bare";
    bare.beatStyle = "Trap";  // a beat style writes both beat members, the name empty
    // The bpm, kit, chip and drumChip members are absent because this style sets none of them. The
    // slots are written even when all are empty, since the reader refuses a text without that
    // array. No line end follows the last brace.
    EXPECT_EQ(styleFileText(bare),
              "{\r\n \"format\": \"lyrane8-style\",\r\n \"version\": 1,\r\n \"name\": \"Bare\",\r\n"
              " \"beatStyle\": \"Trap\",\r\n \"beatName\": \"\",\r\n"
              " \"slots\": [\r\n  null,\r\n  null,\r\n  null,\r\n  null\r\n ]\r\n}");
}

TEST(StyleFileTest, RefusedTextsLeaveTheStyleAlone) {
    // The format is compared with its case, so a capital L is enough for a refusal. The slots must
    // be an array: an object is refused just like a missing member.
    const char* texts[] = {
        "not json",
        "[1, 2]",
        R"({"slots": []})",
        R"({"format": "Lyrane8-style", "slots": []})",
        R"({"format": "lyrane8-style"})",  // no "slots": the file is ignored
        R"({"format": "lyrane8-style", "slots": {}})",
    };
    test::TempFolder folder;
    for (const char* text : texts) {
        Style style;
        style.name = "kept";
        EXPECT_FALSE(readStyleFile(folder.write("s.json", text), style)) << text;
        EXPECT_EQ(style.name, "kept") << text;
    }
    Style style;
    EXPECT_FALSE(readStyleFile(folder.path() / "missing.json", style));
}

// A style gets no more room than a sound preset: a file over 16 MB is not read
// whole, even when the text within it is a style.
TEST(StyleFileTest, AFileOverThePresetLimitIsRefused) {
    const std::string style = R"({"format": "lyrane8-style", "name": "Big", "slots": []})";
    test::TempFolder folder;
    // Blanks after the closing brace are valid JSON, so only the size decides between the two
    // cases. Style and padding together make exactly the limit in the first, which is still read,
    // and one byte more in the second.
    for (const auto& [padding, read] : {std::pair{kMaxPresetFileBytes - style.size(), true},
                                        std::pair{kMaxPresetFileBytes - style.size() + 1, false}}) {
        Style out;
        EXPECT_EQ(readStyleFile(folder.write("s.json", style + std::string(padding, ' ')), out), read) << padding;
    }
}

TEST(StyleFileTest, MembersOfTheWrongKindReadAsEmpty) {
    struct Case {
        std::string members;
        double tempo;
        std::string name;
    };
    // Booleans read as 1 and 0, but the string "120" is not turned into a number and gives 0. An
    // empty name or one that is not a string is replaced by the file's name without its extension,
    // which is why the file below is called "Hand Made.json".
    const Case cases[] = {
        {R"("bpm": 300)", 300.0, "Hand Made"},  // the application object clamps, not the reader
        {R"("bpm": true, "name": "")", 1.0, "Hand Made"},
        {R"("bpm": false, "name": 4)", 0.0, "Hand Made"},
        {R"("bpm": "120", "name": "Named")", 0.0, "Named"},
    };
    test::TempFolder folder;
    for (const Case& c : cases) {
        const auto file = folder.write("Hand Made.json", R"({"format": "lyrane8-style", )" + c.members +
                                                             R"(, "kit": 3, "beatStyle": null, "slots": []})");
        Style style;
        ASSERT_TRUE(readStyleFile(file, style)) << c.members;
        EXPECT_EQ(style.tempo, c.tempo) << c.members;
        EXPECT_EQ(style.name, c.name) << c.members;
        EXPECT_EQ(style.kit, "");
        EXPECT_EQ(style.beatStyle, "");
    }
}

TEST(StyleFileTest, OnlyTheFirstFourSlotObjectsThatArePresetsGiveSounds) {
    const std::string preset = soundPresetText(namedSound("P", "bobby"));
    // Entries keep their positions: the 7 and the object of another format leave slots 1 and 2
    // empty, the second preset lands in slot 3, and the third is past the end. For the chips, an
    // empty object gives settings that are off, whereas null or a number gives no settings at all.
    const std::string text = R"({"format": "lyrane8-style", "slots": [)" + preset + R"(, 7, {"format": "other"}, )" +
                             preset + ", " + preset + R"(], "chip": [null, {"on": true}, 3, {}, {"on": true}],
                             "drumChip": [1]})";
    test::TempFolder folder;
    Style style;
    ASSERT_TRUE(readStyleFile(folder.write("s.json", text), style));
    EXPECT_EQ(style.hasSound, (std::array<bool, 4>{true, false, false, true}));
    EXPECT_EQ(style.sounds[3].name, "P");
    EXPECT_FALSE(style.chip[0].has_value());
    EXPECT_TRUE(style.chip[1].has_value() && style.chip[1]->on);
    EXPECT_FALSE(style.chip[2].has_value());
    EXPECT_TRUE(style.chip[3].has_value() && !style.chip[3]->on);
    EXPECT_FALSE(style.drumChip.has_value());
}

TEST(StyleFileTest, FileNamesAreTrimmedAndLegal) {
    // The slash, the colon and the question mark are removed, not replaced, and the outer blanks
    // go as well, while the blank before the 1 stays.
    EXPECT_EQ(styleFile("/s", "  My/Style: 1? "), std::filesystem::path("/s/MyStyle 1.json"));
    EXPECT_EQ(styleFile("/s", "Lyrane8 Style 3"), std::filesystem::path("/s/Lyrane8 Style 3.json"));
    // The name is cut to 128 characters before the five of ".json" are added.
    EXPECT_EQ(styleFile("/s", std::string(200, 'a')).filename().string().size(), 128u + 5u);
}

TEST(StyleFileTest, AFolderThatCannotBeMadeFailsTheWrite) {
    test::TempFolder folder;
    // A plain file stands where the folder would have to be, so the folder cannot be made, and the
    // reason handed back is the system's own text for that error.
    const auto blocker = folder.write("file", "x");
    Style style;
    style.name = "S";
    std::string why;
    EXPECT_FALSE(writeStyleFile(style, blocker / "S.json", model::kLongestTurnWait, &why));
    EXPECT_EQ(why, "Not a directory");
}

// A disk that fills up part-way through the new text: the style that was
// there stays whole, and nothing else is left beside it.
TEST(StyleFileTest, OnAFullDiskTheStyleThatWasThereStays) {
    test::TempFolder folder;
    Style before, after;
    before.name = "S";
    ASSERT_TRUE(writeStyleFile(before, folder.path() / "S.json"));
    const std::string held = styleFileText(before);
    after.name = "S";
    after.tempo = 140;
    {
        // The limit lasts only for this block. It starts after the first style has been written
        // and ends before the file is read back.
        const test::FullDisk full(16);
        std::string why;
        EXPECT_FALSE(writeStyleFile(after, folder.path() / "S.json", model::kLongestTurnWait, &why));
        EXPECT_EQ(why, "File too large");  // the limit the test sets stands for the full disk
    }
    std::string text;
    ASSERT_TRUE(readPresetText((folder.path() / "S.json").string(), text));
    EXPECT_EQ(text, held);
    // The count covers everything in the folder: S.json alone makes 1, and a temporary file left
    // by the failed write would make it 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1) << "a file left beside it";
}

}  // namespace
}  // namespace lr8::files
