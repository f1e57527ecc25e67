/*
 * These tests fix the list of styles a user can pick from and the short texts shown with it. The
 * factory styles come from a table that names one sound per slot, and each name is looked up in a
 * sound library. listStyles then merges them with the style files of a folder: a file with a
 * factory style's name takes that style's place, and other files follow after the factory ones.
 * The folder is read again on every call, so deleting a file brings the factory style back.
 */
#include "files/style/style_list.h"

#include <gtest/gtest.h>

#include "files/style/style_file.h"
#include "files/style/style_menu_text.h"
#include "support/temp_folder.h"

namespace lr8::files {
namespace {

// The name goes into the JSON as it is, so it must not hold quotes or backslashes. The empty slots
// give a style without sounds, which is how a test can tell the user's version from the factory
// one.
std::string styleText(const std::string& name) {
    return R"({"format": "lyrane8-style", "name": ")" + name + R"(", "slots": []})";
}

// Joining the label and a factory mark into one string lets a single comparison check order,
// override and origin together.
std::vector<std::string> labelsOf(const std::vector<Style>& list) {
    std::vector<std::string> labels;
    for (const Style& s : list) labels.push_back(styleMenuLabel(s) + (s.factory ? " [f]" : ""));
    return labels;
}

TEST(StyleListTest, FactoryStylesCarryTheirTableAndRealFactorySounds) {
    struct Row {
        const char* name;
        double tempo;
        const char* kit;
        const char* beatStyle;
        const char* beatName;
        std::array<const char*, 4> sounds;
    };
    // The rows stand in the order of factoryStyles, because they are compared by index. Style 6
    // has no beat, so both of its beat names are empty.
    const Row rows[] = {
        {"Lyrane8 Style 1", 124, "Club", "House", "Four On The Floor",
         {"Swirling Bass", "Lucky Keys", "Rusty Line", "Sparkly Haze"}},
        {"Lyrane8 Style 2", 130, "Club", "Techno", "Drive", {"Groovy Bass", "Clean Stab", "Huge Riff", "Paper Drift"}},
        {"Lyrane8 Style 3", 140, "Boom", "Trap", "Basic", {"Honey Thump", "Wired Piano", "Soft Melody", "Fiery Wash"}},
        {"Lyrane8 Style 4", 82, "Boom", "Lo-fi", "Chill", {"Rough Low End", "Prism Piano", "Wild Solo", "Mint Swell"}},
        {"Lyrane8 Style 5", 100, "Club", "Synthwave", "Gated",
         {"Giant Groove", "Bright Keys", "Lonely Voice", "Sparkly Air"}},
        {"Lyrane8 Style 6", 90, "Boom", "", "", {"Pulse Sub", "Shadow Keys", "Lush Line", "Dusty Pad"}},
        {"Lyrane8 Style 7", 174, "Club", "Drum & Bass", "Two-Step",
         {"House Sub", "Retro Keys", "Boxy Lead", "Stellar Haze"}},
        {"Lyrane8 Style 8", 110, "Club", "Rock & pop", "Straight",
         {"Velvet Low End", "Hazy Guitar", "Angry Hook", "Ivory Wash"}},
    };
    const std::vector<Style>& styles = factoryStyles();
    // This has to stop the test, since the loop below uses the same index for both lists.
    ASSERT_EQ(styles.size(), std::size(rows));
    for (std::size_t i = 0; i < styles.size(); ++i) {
        const Style& s = styles[i];
        const Row& r = rows[i];
        EXPECT_EQ(s.name, r.name);
        EXPECT_EQ(s.tempo, r.tempo) << r.name;
        EXPECT_EQ(s.kit, r.kit) << r.name;
        EXPECT_EQ(s.beatStyle, r.beatStyle) << r.name;
        EXPECT_EQ(s.beatName, r.beatName) << r.name;
        for (int k = 0; k < kStyleSlots; ++k) {
            EXPECT_TRUE(s.hasSound[k]) << r.name << " " << r.sounds[k];
            EXPECT_EQ(s.sounds[k].name, r.sounds[k]);
            EXPECT_FALSE(s.chip[k].has_value());
        }
        // Slot k gets a sound of its slot's role.
        EXPECT_TRUE(s.sounds[0].hasTag("bass") && s.sounds[1].hasTag("keys") && s.sounds[2].hasTag("lead") &&
                    s.sounds[3].hasTag("pad"))
            << r.name;
        EXPECT_FALSE(s.drumChip.has_value());
        // Both flags are still false here. It is listStyles that marks a style as factory or
        // overridden.
        EXPECT_FALSE(s.factory || s.overridden);
    }
    EXPECT_EQ(findFactoryStyle("Lyrane8 Style 6")->sounds[0].name, "Pulse Sub");
    // The lookup is exact about case, and a name that is not found gives an empty optional.
    EXPECT_FALSE(findFactoryStyle("lyrane8 style 6").has_value());
}

TEST(StyleListTest, ASoundNameTheLibraryLacksLeavesTheSlotEmpty) {
    Sound bass;
    bass.name = "Swirling Bass";
    // The library holds one sound, which has no tags, and slot 0 is filled all the same: sounds
    // are found by name, not by role.
    const std::vector<Style> styles = buildFactoryStyles({bass});
    EXPECT_EQ(styles[0].hasSound, (std::array<bool, 4>{true, false, false, false}));
}

TEST(StyleListTest, AUserFileOverridesAFactoryStyleUntilItIsDeleted) {
    test::TempFolder folder;
    // A folder that does not exist is no error and leaves the eight factory styles.
    EXPECT_EQ(listStyles(folder.path() / "missing").size(), 8u);

    const auto mine = folder.write("Lyrane8 Style 3.json", styleText("Lyrane8 Style 3"));
    // Two files carry the name of the same factory style. One of them takes the factory place,
    // marked as the user's, and the other is listed at the end as an ordinary user style, so
    // neither disappears.
    folder.write("b second.json", styleText("Lyrane8 Style 5"));
    folder.write("a first.json", styleText("Lyrane8 Style 5"));
    folder.write("Groove.json", R"({"format": "lyrane8-style", "slots": [null]})");  // listed by file name
    folder.write("broken.json", R"({"format": "lyrane8-style"})");                     // no slots: ignored
    folder.write("notes.txt", styleText("Text"));                                    // not *.json

    const std::vector<Style> list = listStyles(folder.path());
    EXPECT_EQ(labelsOf(list),
              (std::vector<std::string>{"Lyrane8 Style 1 [f]", "Lyrane8 Style 2 [f]", "Lyrane8 Style 3   (yours) [f]",
                                        "Lyrane8 Style 4 [f]", "Lyrane8 Style 5   (yours) [f]", "Lyrane8 Style 6 [f]",
                                        "Lyrane8 Style 7 [f]", "Lyrane8 Style 8 [f]", "Groove", "Lyrane8 Style 5"}));
    EXPECT_FALSE(list[2].hasSound[0]);  // the user's version stands in the third place

    std::filesystem::remove(mine);
    const std::vector<Style> restored = listStyles(folder.path());
    EXPECT_FALSE(restored[2].overridden);
    EXPECT_TRUE(restored[2].factory);
    EXPECT_TRUE(restored[2].hasSound[0]);
}

TEST(StyleListTest, MenuTextsOfTheStylesActions) {
    StyleApplyResult result;
    // The same result is filled further at each step, so each text adds to the one before. Counts
    // that are still zero leave their words out: the first text speaks of sounds alone.
    result.soundsLoaded = 4;
    EXPECT_EQ(styleAppliedStatus("Lyrane8 Style 6", result), "style Lyrane8 Style 6: 4 sounds");
    result.chipOff = 2;
    result.chipOn = 1;
    result.beatWritten = true;
    EXPECT_EQ(styleAppliedStatus("S", result), "style S: 4 sounds, CHIP off in 2, CHIP on in 1, beat");
    result.beatWritten = false;
    result.beatSkipped = true;
    EXPECT_EQ(styleAppliedStatus("S", result), "style S: 4 sounds, CHIP off in 2, CHIP on in 1, beat skipped (drums already written)");

    test::TempFolder folder;
    EXPECT_EQ(suggestStyleName(folder.path()), "My style 1");
    // The file holds no valid style, yet its name counts as taken, so the next number is
    // suggested. A suggestion that looked only at readable styles would offer a name whose file
    // already exists.
    folder.write("My style 1.json", "{}");
    EXPECT_EQ(suggestStyleName(folder.path()), "My style 2");
}

}  // namespace
}  // namespace lr8::files
