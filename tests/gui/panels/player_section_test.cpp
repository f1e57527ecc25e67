#include "gui/panels/player_section.h"

#include <gtest/gtest.h>

#include "files/sound/pad_params.h"
#include "files/sound/preset_folder_walk.h"
#include "files/sound/sound_library.h"
#include "files/sound/user_presets.h"
#include "gui/project/file_actions.h"
#include "gui/support/message_loop.h"
#include "gui/support/view_fixture.h"
#include "support/held_disk.h"
#include "support/temp_folder.h"

namespace lr8::gui {
namespace {

struct PlayerSectionTest : ::testing::Test {
    PlayerSectionTest() {
        player.setBounds(0, 0, 224, 248);
        stage.refresh(player);
    }
    ViewFixture stage;
    PlayerSection player{&stage.ctx};
};

TEST_F(PlayerSectionTest, TheOctaveReadsFromMinusTwoToPlusThreeAndItsButtonsStopAtTheEnds) {
    struct Case {
        int octave;
        const char* text;
        bool downEnabled, upEnabled;
    };
    const Case cases[] = {{-2, "-2", false, true}, {-1, "-1", true, true}, {0, "0", true, true},
                          {1, "+1", true, true},   {2, "+2", true, true},  {3, "+3", true, false}};
    for (const Case& c : cases) {
        stage.act([&](app::Lyrane& model) { model.setPreviewOctave(c.octave); });
        stage.refresh(player);
        EXPECT_EQ(player.getOctaveText(), c.text);
        EXPECT_EQ(player.octDown.isEnabled(), c.downEnabled) << c.octave;
        EXPECT_EQ(player.octUp.isEnabled(), c.upEnabled) << c.octave;
    }
    player.octDown.onClick();
    EXPECT_EQ(stage.read([](app::Lyrane& m) { return m.previewOctave; }), 2);
}

TEST_F(PlayerSectionTest, TheModesFollowThePreviewAndSimpleOrMusicalOnlySetTheFlag) {
    EXPECT_TRUE(player.simple.getToggleState());
    player.musical.onClick();
    EXPECT_TRUE(stage.read([](app::Lyrane& m) { return m.previewMusical; }));
    player.melody.onClick();
    stage.refresh(player);
    EXPECT_TRUE(player.melody.getToggleState());
    EXPECT_FALSE(player.arp.getToggleState());
    EXPECT_TRUE(player.musical.getToggleState());
    player.melody.onClick();
    stage.refresh(player);
    EXPECT_FALSE(player.melody.getToggleState()) << "the playing mode again stops it";
}

TEST_F(PlayerSectionTest, TheLinesNameTheActiveSlotAndItsSound) {
    stage.act([](app::Lyrane& model) { model.setActiveSlot(1); });
    stage.refresh(player);
    EXPECT_EQ(player.getSlotLine(), "SLOT 2  KEYS");
    const juce::String name = stage.read([](app::Lyrane& m) { return juce::String(m.slots[1].sound.name); });
    EXPECT_EQ(player.getSoundLine(), name);
    stage.snapshot(player, "player_section");
}

// The mark is worked out again only when something may have changed the
// sound; a pad moved by MIDI or automation leaves the dirty flag down and
// must still mark it.
TEST_F(PlayerSectionTest, TheSoundLineMarksAChangeEvenWhenAParameterMoveLeftTheFlagDown) {
    const juce::String name = player.getSoundLine();
    ASSERT_FALSE(name.endsWith(" *")) << name;
    stage.refresh(player);
    EXPECT_EQ(player.getSoundLine(), name) << "a pass without a change";

    stage.read([](app::Lyrane& model) { model.setParam(files::padParamId(0, 0), 0.93); });
    ASSERT_FALSE(stage.hooks.dirty.load());
    stage.refresh(player);
    EXPECT_EQ(player.getSoundLine(), name + " *");
}

TEST(PlayerSectionText, KeepSaysWhatBecameOfTheSound) {
    files::KeepResult kept;
    kept.ok = true;
    kept.name = "Warm Keys 2";
    EXPECT_EQ(PlayerSection::keepNoteText(kept), "Kept as \"Warm Keys 2\"");
    files::KeepResult refused;
    refused.error = "no user preset folder";
    EXPECT_EQ(PlayerSection::keepNoteText(refused), "Not kept: no user preset folder");
}

TEST_F(PlayerSectionTest, KeepNamesTheNewPresetUnderTheButton) {
    EXPECT_EQ(player.keepNote.getText(), juce::String::fromUTF8("save to user \xc2\xb7 names itself"));
    player.keep.onClick();
    const juce::String note = player.keepNote.getText();
    ASSERT_TRUE(note.startsWith("Kept as \"")) << note;
    const juce::String name = note.fromFirstOccurrenceOf("\"", false, false).upToLastOccurrenceOf("\"", false, false);
    EXPECT_TRUE(stage.read([&](app::Lyrane& m) {
        (void)m;
        for (const auto& sound : files::SoundLibrary::instance().all())
            if (juce::String(sound.name) == name) return true;
        return false;
    })) << name;
}

// On the page, KEEP's file is written off the window: the click returns at
// once with the note as it was, and the kept name comes when the file is
// written.
TEST_F(PlayerSectionTest, KeepOnThePageWritesOffTheWindowAndNamesThePresetOnceWritten) {
    FileActions actions;
    stage.ctx.fileActions = &actions;
    const juce::String before = player.keepNote.getText();
    player.keep.onClick();
    EXPECT_EQ(player.keepNote.getText(), before) << "said before it was written";
    EXPECT_TRUE(runMessageLoopUntil([&] { return player.keepNote.getText().startsWith("Kept as \""); }))
        << player.keepNote.getText();
    EXPECT_FALSE(actions.underWay());
    stage.ctx.fileActions = nullptr;
}

// Two KEEPs, the sound changed between them, while a write of another file
// hangs (a Save on a slow one), which holds neither of them, each file having
// its own writer: each keeps the sound of its press
// under a name and in a file of its own, where the second took the first's
// name, and its write the first's place, leaving one preset.
TEST_F(PlayerSectionTest, TwoKeepsBehindASlowWriteKeepTwoPresets) {
    const test::TempFolder presets;
    stage.act([&](app::Lyrane& model) { model.setUserPresetFolder(presets.path().string()); });
    const auto [first, second] = stage.read([](app::Lyrane& m) {
        const std::string name = files::keepPresetName(m.slots[0].sound.name, files::SoundLibrary::instance().all());
        return std::pair(name, files::keepPresetName(name, files::SoundLibrary::instance().all(), {name}));
    });
    FileActions actions;
    stage.ctx.fileActions = &actions;
    test::HeldDisk<int> disk;
    actions.write(juce::File(juce::String(presets.path().string())).getChildFile("ahead"), disk.write(0), {});
    player.keep.onClick();
    stage.act([](app::Lyrane& model) { model.setParam(files::padParamId(0, 0), 0.93); });
    player.keep.onClick();
    disk.openTheGate();
    EXPECT_TRUE(runMessageLoopUntil([&] { return !actions.underWay(); }));
    stage.ctx.fileActions = nullptr;

    // Each file has its own writer: the two keeps are written side by side,
    // and the note names the one whose write ended last.
    const juce::String note = player.keepNote.getText();
    EXPECT_TRUE(note == "Kept as \"" + juce::String(second) + "\"" || note == "Kept as \"" + juce::String(first) + "\"")
        << note;
    files::Sound firstKept, secondKept;
    EXPECT_TRUE(files::readPresetFile(presets.path() / files::presetFileName(first), firstKept)) << first;
    EXPECT_TRUE(files::readPresetFile(presets.path() / files::presetFileName(second), secondKept)) << second;
    EXPECT_NE(firstKept.pads, secondKept.pads) << "each holds the sound of its press";
    const bool listed = stage.read([&](app::Lyrane&) {
        const auto& all = files::SoundLibrary::instance().all();
        const auto has = [&all](const std::string& name) {
            return std::any_of(all.begin(), all.end(), [&name](const files::Sound& s) { return s.name == name; });
        };
        return has(first) && has(second);
    });
    EXPECT_TRUE(listed) << first << " and " << second << " in the library";
    stage.act([](app::Lyrane& model) { model.setUserPresetFolder(""); });
}

// Two KEEPs of sounds whose names differ only in what a file name may not
// hold elsewhere ("Bass,One" and "BassOne") write two preset files: each
// write is known by the file it writes, so the second, handed over while the
// first waits behind another write, does not take the first one's place.
TEST_F(PlayerSectionTest, TwoKeepsOfTwoFilesKeepBothWhileTheyWait) {
    const lr8::test::TempFolder temp;
    const juce::File presets(juce::String((temp.path() / "presets").string()));
    stage.read([&](app::Lyrane& m) { m.setUserPresetFolder(presets.getFullPathName().toStdString()); });
    FileActions actions;
    stage.ctx.fileActions = &actions;
    lr8::test::HeldDisk<int> disk;
    actions.write(juce::File(juce::String((temp.path() / "song.lyrane").string())), disk.write(0), nullptr);
    ASSERT_TRUE(disk.cameToTheGate(1));

    for (const char* name : {"Bass,One", "BassOne"}) {
        stage.read([name](app::Lyrane& m) { m.slots[static_cast<std::size_t>(m.activeSlot)].sound.name = name; });
        player.keep.onClick();
    }
    disk.openTheGate();
    EXPECT_TRUE(runMessageLoopUntil([&] { return !actions.underWay(); }));
    EXPECT_TRUE(presets.getChildFile("Bass,One.json").existsAsFile());
    EXPECT_TRUE(presets.getChildFile("BassOne.json").existsAsFile());

    stage.ctx.fileActions = nullptr;
    stage.read([](app::Lyrane& m) { m.setUserPresetFolder(""); });
}

}  // namespace
}  // namespace lr8::gui
