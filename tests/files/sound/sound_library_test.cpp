/*
 * Checks the sound library and the preset files behind it. The library lists factory sounds first
 * and user sounds after them, and deleting takes an index into that joined list. Saving, deleting
 * and reloading get both the library and a folder, which the fixture supplies; an empty folder
 * string means no disk at all. The tests outside the fixture work in memory on file names, KEEP
 * names, imports, factory loading and roles.
 */
#include "files/sound/sound_library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "files/sound/preset_folder_walk.h"
#include "files/sound/sound_preset.h"
#include "files/sound/sound_roles.h"
#include "files/sound/user_presets.h"
#include "support/fifo.h"
#include "support/temp_folder.h"

namespace lr8::files {
namespace {

namespace fs = std::filesystem;

Sound sound(const std::string& name, const std::string& engine = "bobby", std::vector<std::string> tags = {}) {
    Sound s;
    s.name = name;
    s.engine = engine;
    s.tags = std::move(tags);
    return s;
}

// Name and engine together identify a sound, so both go into the text: the same name may stand
// once per engine.
std::vector<std::string> namesOf(const std::vector<Sound>& sounds) {
    std::vector<std::string> names;
    for (const Sound& s : sounds) names.push_back(s.name + "@" + s.engine);
    return names;
}

Sound readFile(const fs::path& path) {
    Sound s;
    // EXPECT, because ASSERT returns without a value and needs a void function. After a failure
    // the caller goes on with whatever s holds.
    EXPECT_TRUE(readPresetFile(path, s)) << path;
    return s;
}

std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::path& p : presetFilesUnder(folder)) names.push_back(p.lexically_relative(folder).string());
    return names;
}

class SoundLibraryTest : public ::testing::Test {
protected:
    void put(const std::string& relative, const Sound& s) const { folder.write(relative, soundPresetText(s)); }
    std::string dir() const { return folder.path().string(); }

    test::TempFolder folder;
    SoundLibrary library{{sound("Amber Bassline", "bobby", {"bass"}), sound("Glass", "millie")}};
};

TEST_F(SoundLibraryTest, FactoryAndUserListsMergeAndCountRevisions) {
    EXPECT_EQ(library.revision(), 0);
    EXPECT_EQ(library.factoryCount(), 2);
    // A factory sound with this name and engine exists, so the user's gets the suffix. The fourth
    // add gets it too, meets the first one and replaces it, which still counts as a revision.
    const Sound stored = library.addUserSound(sound("Amber Bassline"));
    EXPECT_EQ(stored.name, "Amber Bassline (user)");
    library.addUserSound(sound("Amber Bassline", "brown"));  // another engine keeps its name
    library.addUserSound(sound("Zed"));
    library.addUserSound(sound("Amber Bassline"));  // replaces the first one
    EXPECT_EQ(library.revision(), 4);
    // User sounds are sorted by name, not by time of adding: the brown one came second but stands
    // before the one with the suffix.
    EXPECT_EQ(namesOf(library.all()),
              (std::vector<std::string>{"Amber Bassline@bobby", "Glass@millie", "Amber Bassline@brown",
                                        "Amber Bassline (user)@bobby", "Zed@bobby"}));
}

TEST_F(SoundLibraryTest, FolderLoadingTagsSubFoldersAndLaterPathsWin) {
    Sound early = sound("Twin");
    early.params["vcf_freq"] = 0.1;
    Sound late = early;
    late.params["vcf_freq"] = 0.9;
    // a.json and b.json hold the same name and engine, so b wins with 0.9, while the millie Twin
    // is a sound of its own. The sub-folder Bass gives the tag bass, but Favourites gives none.
    // The broken text is skipped, and upper.JSON is not taken because the extension must be in
    // lower case.
    put("a.json", early);
    put("b.json", late);
    put("c.json", sound("Twin", "millie"));
    put("Bass/deep.json", sound("Deep"));
    put("Favourites/fav.json", sound("Fav"));
    put("Amber.json", sound("Amber Bassline"));
    folder.write("broken.json", "{");
    folder.write("upper.JSON", soundPresetText(sound("Upper")));

    reloadUserSounds(library, dir());
    const auto& user = library.userSounds();
    EXPECT_EQ(namesOf(user), (std::vector<std::string>{"Amber Bassline (user)@bobby", "Deep@bobby", "Fav@bobby",
                                                       "Twin@bobby", "Twin@millie"}));
    EXPECT_EQ(user[1].tags, (std::vector<std::string>{"bass"}));
    EXPECT_TRUE(user[2].tags.empty());
    EXPECT_EQ(user[3].params.at("vcf_freq"), 0.9);

    // No folder and a missing one both empty the list; sounds from the last load do not linger.
    reloadUserSounds(library, "");
    EXPECT_EQ(library.userCount(), 0);
    reloadUserSounds(library, dir() + "/missing");
    EXPECT_EQ(library.userCount(), 0);
}

TEST_F(SoundLibraryTest, TheWalkNeverFollowsSymbolicLinks) {
    test::TempFolder outside;
    outside.write("elsewhere.json", soundPresetText(sound("Outside")));
    put("inside.json", sound("Inside"));
    // A walk that followed this link back to its own folder would go round in a circle.
    fs::create_directory_symlink(folder.path(), folder.path() / "loop");
    fs::create_directory_symlink(outside.path(), folder.path() / "out");
    fs::create_symlink(outside.path() / "elsewhere.json", folder.path() / "link.json");

    EXPECT_EQ(filesIn(folder.path()), (std::vector<std::string>{"inside.json"}));
    EXPECT_EQ(namesOf(loadUserSounds(dir())), (std::vector<std::string>{"Inside@bobby"}));

    // Deleting a sound named like the linked one removes nothing outside.
    library.addUserSound(sound("Outside"));
    EXPECT_TRUE(deleteUserSound(library, dir(), library.factoryCount()));
    EXPECT_TRUE(fs::exists(outside.path() / "elsewhere.json"));
}

TEST_F(SoundLibraryTest, PresetFilesLargerThanTheLimitAreRefusedUnread) {
    const fs::path big = folder.path() / "big.json";
    {
        std::ofstream out(big, std::ios::binary);
        out << soundPresetText(sound("Big"));
    }
    // Pads the file with zero bytes to one byte over the limit. Parsing it would give another
    // reason than the size expected below.
    fs::resize_file(big, kMaxPresetFileBytes + 1);
    Sound s;
    std::string error;
    EXPECT_FALSE(readPresetFile(big, s, &error));
    EXPECT_EQ(error, "larger than 16 MB: " + big.string());
    EXPECT_TRUE(loadUserSounds(dir()).empty());
}

TEST(PresetFileNameTest, UnsafeBytesAndHiddenNamesAreReplaced) {
    struct Case {
        std::string name;
        std::string file;
    };
    // Each unsafe byte turns into one underscore, so the nine after x give nine. The bytes of a
    // UTF-8 letter stay. Leading dots shrink to a single underscore however many there are, a
    // later dot stays, and an empty name becomes an underscore as well.
    const Case cases[] = {
        {"a/b:c", "a_b_c.json"},
        {"x\\*?\"<>|\x01\x1f", "x_________.json"},
        {"Caf\xC3\xA9", "Caf\xC3\xA9.json"},
        {"", "_.json"},
        {"..", "_.json"},
        {".hidden", "_hidden.json"},
        {"...x.y", "_x.y.json"},
    };
    for (const Case& c : cases) EXPECT_EQ(presetFileName(sound(c.name)), c.file) << c.name;
}

TEST_F(SoundLibraryTest, SavingPicksAFreeNameOnlyPastAnotherEngine) {
    // This file is on disk but not in the library, so the name Pad is free there and the new sound
    // keeps it. Just the file moves on to Pad 2.json, which leaves the brown preset whole.
    put("Pad.json", sound("Pad", "brown"));
    SavedSound saved = saveUserSound(library, dir(), sound("Pad", "millie"));
    ASSERT_TRUE(saved.result.ok) << saved.result.error;
    EXPECT_EQ(saved.result.name, "Pad");
    EXPECT_EQ(readFile(folder.path() / "Pad 2.json").engine, "millie");
    EXPECT_EQ(readFile(folder.path() / "Pad.json").engine, "brown");

    Sound again = sound("Pad", "brown");
    again.params["env_a"] = 0.5;
    saveUserSound(library, dir(), again);  // same engine: overwritten
    EXPECT_EQ(readFile(folder.path() / "Pad.json").params.at("env_a"), 0.5);

    // A file that is no preset is passed over, its bytes kept; an empty one holds nothing to keep.
    folder.write("Odd.json", "not a preset");
    saveUserSound(library, dir(), sound("Odd"));
    EXPECT_EQ(readFile(folder.path() / "Odd 2.json").name, "Odd");
    std::string kept;
    ASSERT_TRUE(readPresetText(folder.path() / "Odd.json", kept));
    EXPECT_EQ(kept, "not a preset");
    folder.write("Empty.json", "");
    saveUserSound(library, dir(), sound("Empty"));
    EXPECT_EQ(readFile(folder.path() / "Empty.json").name, "Empty");

    saveUserSound(library, dir(), sound("a/b:c"));
    EXPECT_TRUE(fs::exists(folder.path() / "a_b_c.json"));

    // The library adds the suffix first and the file takes the resulting name, so the two agree.
    saved = saveUserSound(library, dir(), sound("Amber Bassline"));
    EXPECT_EQ(saved.result.name, "Amber Bassline (user)");
    EXPECT_EQ(readFile(folder.path() / "Amber Bassline (user).json").name, "Amber Bassline (user)");
}

// Opening a FIFO for writing waits for a reader for ever: a save passes over
// anything at a name that is not a regular file, as over a link.
TEST_F(SoundLibraryTest, SavingPassesOverAFifoWithoutBlocking) {
    const fs::path fifo = folder.path() / "Pad.json";
    ASSERT_TRUE(test::makeFifo(fifo));
    SavedSound saved;
    EXPECT_TRUE(test::returnsWithoutBlocking(fifo, [&] { saved = saveUserSound(library, dir(), sound("Pad")); }));
    ASSERT_TRUE(saved.result.ok) << saved.result.error;
    EXPECT_EQ(readFile(folder.path() / "Pad 2.json").name, "Pad");
    // Still a FIFO, so the save did not replace it with a regular file.
    EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST_F(SoundLibraryTest, SavingIntoANewFolderMakesItAndWithoutOneKeepsInMemory) {
    const std::string nested = dir() + "/deep/er";
    EXPECT_TRUE(saveUserSound(library, nested, sound("New")).result.ok);
    EXPECT_TRUE(fs::exists(fs::path(nested) / "New.json"));

    const int before = library.userCount();
    EXPECT_TRUE(saveUserSound(library, "", sound("Memory")).result.ok);
    EXPECT_EQ(library.userCount(), before + 1);
}

TEST_F(SoundLibraryTest, AFailedWriteChangesNothing) {
    // A regular file in the middle of the path keeps the folder from being made. The library may
    // change once the file is written, not before; the unchanged revision shows that it was not
    // touched and then restored.
    folder.write("blocker", "a file where the folder should be");
    const std::string blocked = dir() + "/blocker/presets";
    const int revision = library.revision();
    const SavedSound saved = saveUserSound(library, blocked, sound("Lost"));
    EXPECT_FALSE(saved.result.ok);
    EXPECT_EQ(saved.result.error, "could not write into " + blocked + " (Not a directory)");
    EXPECT_EQ(library.revision(), revision);
    EXPECT_EQ(library.userCount(), 0);
}

TEST_F(SoundLibraryTest, DeletingRemovesEveryFileOfTheSound) {
    // X.json and Sub/X copy.json both hold bobby sounds that deleting X (user) has to cover, since
    // either would come back at the next reload. What counts is the name and engine inside the
    // file, with or without the suffix, not the file's own name. The millie X and the unreadable
    // junk.json stay.
    put("X.json", sound("X"));
    put("Sub/X copy.json", sound("X (user)"));
    put("X other engine.json", sound("X", "millie"));
    put("Y.json", sound("Y"));
    folder.write("junk.json", "[");
    library.addUserSound(sound("X (user)"));
    library.addUserSound(sound("Y"));

    EXPECT_FALSE(deleteUserSound(library, dir(), 1));  // a factory sound
    EXPECT_FALSE(deleteUserSound(library, dir(), 4));  // past the end
    EXPECT_TRUE(deleteUserSound(library, dir(), library.factoryCount()));
    EXPECT_EQ(filesIn(folder.path()), (std::vector<std::string>{"X other engine.json", "Y.json", "junk.json"}));
    EXPECT_EQ(namesOf(library.userSounds()), (std::vector<std::string>{"Y@bobby"}));
}

// A name is taken by a sound of the library, and by a KEEP not yet stored
// whose preset file name it would share (its file may not be begun).
TEST(KeepPresetNameTest, TrailingNumbersGoAndTakenNamesCountUp) {
    const std::vector<Sound> sounds{sound("Amber Bassline"), sound("Amber Bassline 2", "brown"), sound("Bass3")};
    struct Case {
        std::string name;
        std::vector<std::string> pending;
        std::string kept;
    };
    // A number after a space is cut off first, then counting starts at 2 until a name is free.
    // Amber Bassline 3 is cut to Amber Bassline; the plain name and 2 are in the library and 3 is
    // pending, so 4 results. The engine does not matter, as the 2 belongs to brown. Bass3 has no
    // space and is kept whole, hence Bass3 2. A pending Lead 2 does not block Lead.
    const Case cases[] = {
        {"Amber Bassline", {}, "Amber Bassline 3"},
        {"Lead 7", {}, "Lead"},
        {"Deep Bass 3", {}, "Deep Bass"},
        {"Bass3", {}, "Bass3 2"},
        {"Bass 3a", {}, "Bass 3a"},
        {"Ends ", {}, "Ends "},
        {"", {}, "Preset"},
        {"Amber Bassline 3", {"Amber Bassline 3"}, "Amber Bassline 4"},
        {"Amber Bassline", {"Amber Bassline 4", "Amber Bassline 3"}, "Amber Bassline 5"},
        {"Lead", {"Lead 2"}, "Lead"},
        {"a/b", {"a:b"}, "a/b 2"},  // both a_b.json
    };
    for (const Case& c : cases) EXPECT_EQ(keepPresetName(c.name, sounds, c.pending), c.kept) << c.name;
}

TEST(ImportTest, EmptyNamesBecomeImportedAndRefusalsCarryTheReason) {
    Sound s;
    KeepResult refusal;
    EXPECT_TRUE(
        readImportedPreset(R"({"format": "lyrane8.sound", "version": 1, "name": "", "engine": "brown"})", s, refusal));
    EXPECT_EQ(s.name, "Imported");
    EXPECT_FALSE(readImportedPreset(R"({"format": "x"})", s, refusal));
    EXPECT_FALSE(refusal.ok);
    EXPECT_EQ(refusal.error, "not an Lyrane 8 sound preset");
}

TEST(FactoryLoadTest, RowsGiveCategoryTagsAndSortByNameThenEngine) {
    // The part before the slash becomes a lower-case tag. Keys/Alpha already carries keys and does
    // not get it twice, Plain has no category and so no tag, and the unreadable row is left out.
    // The rows below stand unsorted, so the order of the result comes from the loader.
    const std::map<std::string, std::string> table{
        {"Pad/Zeta", soundPresetText(sound("Zeta", "brown"))},
        {"Keys/Alpha", soundPresetText(sound("Alpha", "millie", {"keys"}))},
        {"Bass/Alpha", soundPresetText(sound("Alpha", "bobby"))},
        {"Broken", "{"},
        {"Plain", soundPresetText(sound("Plain"))},
    };
    const std::vector<std::string> rows{"Pad/Zeta", "Keys/Alpha", "Broken", "Bass/Alpha", "Plain"};
    const std::vector<Sound> sounds = loadFactorySounds(rows, [&](const std::string& row) { return table.at(row); });
    EXPECT_EQ(namesOf(sounds), (std::vector<std::string>{"Alpha@bobby", "Alpha@millie", "Plain@bobby", "Zeta@brown"}));
    EXPECT_EQ(sounds[0].tags, (std::vector<std::string>{"bass"}));
    EXPECT_EQ(sounds[1].tags, (std::vector<std::string>{"keys"}));
    EXPECT_TRUE(sounds[2].tags.empty());
}

TEST(RolesTest, FirstRoleWordDecides) {
    struct Case {
        std::vector<std::string> tags;
        const char* role;
        bool fits;
    };
    // A sound without a role word among its tags is not held back, as bright and the untagged case
    // show. Once there is one, a tag must be a word of the asked role, in either letter case;
    // brass belongs to CHORDS and LEAD but not to PAD.
    const Case cases[] = {
        {{"bright"}, "PAD", true},      {{}, "BASS", true},
        {{"bass"}, "PAD", false},       {{"Bass"}, "BASS", true},
        {{"brass"}, "CHORDS", true},    {{"brass"}, "LEAD", true},
        {{"brass"}, "PAD", false},      {{"strings"}, "PAD", true},
        {{"pad", "bass"}, "PAD", true},  // carries a PAD word, though BASS comes first
        {{"lead"}, "DRUMS", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sound("S", "bobby", c.tags).fitsRole(c.role), c.fits)
            << (c.tags.empty() ? "" : c.tags[0]) << " " << c.role;
    }
    EXPECT_EQ(roleTags("LEAD"), (std::vector<std::string>{"lead", "brass", "pluck"}));
    EXPECT_TRUE(roleTags("lead").empty());
}

TEST(RolesTest, DefaultSoundIsTheFirstTaggedElseBobbyInit) {
    const std::vector<Sound> sounds{sound("A", "bobby", {"Bass"}), sound("B", "brown", {"sub"}),
                                    sound("C", "millie", {"bass"})};
    // A's Bass would pass fitsRole but is passed over here. B's sub stands earlier in the list but
    // loses, since bass comes before sub among the role's words.
    EXPECT_EQ(defaultSoundForRole("BASS", sounds).name, "C");  // exact tag, word order first
    EXPECT_EQ(defaultSoundForRole("PAD", sounds).name, "Init");

    const Sound init = defaultSoundForRole("BASS", {});
    const auto bobby = synths::makeBobby();
    EXPECT_EQ(init.name, "Init");
    EXPECT_EQ(init.engine, "bobby");
    // Together with the loop, equal sizes mean that init holds each parameter of the table and
    // nothing beyond it.
    EXPECT_EQ(init.params.size(), bobby->paramTable().size());
    for (const auto& info : bobby->paramTable()) EXPECT_EQ(init.params.at(info.id), info.defaultValue);
    EXPECT_EQ(defaultSoundForRole("ROBOT").name, "Init");  // the program's library
}

}  // namespace
}  // namespace lr8::files
