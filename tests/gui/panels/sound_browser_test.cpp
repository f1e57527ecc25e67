/*
 * Runs the sound browser against a real preset folder on disk, made anew for each test and deleted
 * after it. Button actions, imports and exports are called directly; what they do is read from the
 * slot, the sound library and the browser's own fields, and their messages land in boxes instead
 * of on the screen. The library is one shared instance, so the fixture points it at its own folder
 * at the start and takes that away at the end. The list holds library indices, which differ from
 * row numbers once a filter is on.
 */
#include "gui/panels/sound_browser.h"

#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "files/sound/preset_folder_walk.h"
#include "files/sound/sound_library.h"
#include "files/sound/sound_preset.h"
#include "gui/support/program_look.h"
#include "gui/support/view_fixture.h"
#include "session/lyrane.h"

namespace lr8::gui {
namespace {

// The middle dot is two bytes of UTF-8, so the text has to go through fromUTF8: juce::String takes
// a plain char string as ASCII.
const juce::String kDot = juce::String::fromUTF8(" \xc2\xb7 ");

class SoundBrowserTest : public ::testing::Test {
protected:
    SoundBrowserTest() {
        folder.createDirectory();
        // User presets go to a subfolder, apart from the files that writeFile puts beside it, so
        // userCount() counts what was imported and not the test's source files.
        fixture.read([&](app::Lyrane& m) {
            m.setUserPresetFolder(folder.getChildFile("presets").getFullPathName().toStdString());
        });
        // Set before a test can act, so that even the first failure is recorded.
        browser.warn = [this](const juce::String& title, const juce::String& text) { boxes.add(title + ": " + text); };
        browser.setSize(270, 246);
        refresh();
    }
    ~SoundBrowserTest() override {
        // The library lets go of the folder before it is deleted, and the next test does not
        // inherit it.
        fixture.read([](app::Lyrane& m) { m.setUserPresetFolder(""); });
        folder.deleteRecursively();
    }
    void refresh() { fixture.refresh(browser); }
    // A preset text of the active slot's sound under a new name.
    std::string presetNamed(const std::string& name) {
        return fixture.read([&](app::Lyrane& m) {
            files::Sound sound = m.captureSlotSound(m.activeSlot);
            sound.name = name;
            return files::soundPresetText(sound);
        });
    }
    juce::File writeFile(const juce::String& name, const std::string& text) {
        const juce::File file = folder.getChildFile(name);
        file.replaceWithText(juce::String::fromUTF8(text.c_str()));
        return file;
    }
    int slotIndex() {
        return fixture.read([](app::Lyrane& m) { return m.slotSoundIndex(m.activeSlot); });
    }
    int userCount() { return files::SoundLibrary::instance().userCount(); }

    // The random number keeps test runs at the same time out of each other's folders.
    juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getChildFile("lr8-browser-" + juce::String(juce::Random::getSystemRandom().nextInt64()));
    ViewFixture fixture;
    SoundBrowser browser{&fixture.ctx};
    juce::StringArray boxes;
};

TEST_F(SoundBrowserTest, RolesFilterTheListAndTheCountLineSaysSo) {
    // Equal lists fall together in a set, so a size of four at the end shows that no two slots
    // gave the same list. The fit of each entry alone would not show that.
    std::set<std::vector<int>> lists;
    for (int slot = 0; slot < 4; ++slot) {
        fixture.act([slot](app::Lyrane& m) { m.setActiveSlot(slot); });
        refresh();
        const std::string role = fixture.model().slots[static_cast<std::size_t>(slot)].role;
        // An empty list would pass the loop below without checking a single sound.
        ASSERT_FALSE(browser.filtered.empty()) << role;
        for (int index : browser.filtered)
            EXPECT_TRUE(files::SoundLibrary::instance().all()[static_cast<std::size_t>(index)].fitsRole(role));
        EXPECT_EQ(browser.countText(), juce::String(browser.filtered.size()) + " SOUNDS" + kDot + role);
        lists.insert(browser.filtered);
    }
    EXPECT_EQ(lists.size(), 4u);
}

TEST_F(SoundBrowserTest, UserFilterCountsOneOrNoneAndExplainsTheEmptyList) {
    browser.userButton.onClick();
    const juce::String role = fixture.model().slots[0].role;
    EXPECT_TRUE(browser.userButton.getToggleState());
    EXPECT_TRUE(browser.filtered.empty());
    EXPECT_EQ(browser.countText(), "0 SOUNDS" + kDot + role + kDot + "USER");
    const ProgramLook look;
    const auto empty = fixture.snapshot(browser, "sound_browser_user_empty");
    // Undrawn parts of the snapshot are transparent, so one pixel with some alpha on either of two
    // lines is enough. The search along the lines spares the test from knowing where the font puts
    // its strokes.
    bool textShown = false;  // the centred hint inside the list
    for (int x = 40; x < 220 && !textShown; ++x)
        textShown = empty.getPixelAt(x, 130).getAlpha() > 0 || empty.getPixelAt(x, 122).getAlpha() > 0;
    EXPECT_TRUE(textShown);

    browser.importFiles({writeFile("one.json", presetNamed("Only Mine"))});
    refresh();
    EXPECT_EQ(browser.countText(), "1 SOUND" + kDot + role + kDot + "USER");
    ASSERT_EQ(browser.filtered.size(), 1u);
    EXPECT_TRUE(browser.rows[static_cast<std::size_t>(browser.filtered[0])].user);
}

TEST_F(SoundBrowserTest, ARowClickLoadsItsSoundWhichIsThenSelected) {
    ASSERT_GE(browser.filtered.size(), 2u);
    // The library index behind row 1: the slot is compared with this, the list's selection with
    // the row.
    const int second = browser.filtered[1];
    browser.listBoxItemClicked(1, juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1, 0, 0,
                                                   0, 0, &browser, &browser, {}, {}, {}, 1, false));
    EXPECT_EQ(slotIndex(), second);
    refresh();
    EXPECT_EQ(browser.list.getSelectedRow(), 1);
    EXPECT_FALSE(browser.clearButton.isEnabled());  // a factory sound
    // A direct onClick gets past the disabled state, so the action itself has to refuse a factory
    // sound.
    browser.clearButton.onClick();
    EXPECT_FALSE(browser.armed);
}

TEST_F(SoundBrowserTest, ClearAsksTwiceAndRearmsForAnotherSound) {
    browser.importFiles(
        {writeFile("a.json", presetNamed("Alpha Mine")), writeFile("b.json", presetNamed("Beta Mine"))});
    refresh();
    ASSERT_EQ(userCount(), 2);
    const int beta = slotIndex();  // the last import plays in the slot
    EXPECT_TRUE(browser.clearButton.isEnabled());
    browser.clearButton.onClick();
    EXPECT_TRUE(browser.armed);
    EXPECT_EQ(browser.armedIndex, beta);
    EXPECT_EQ(browser.clearButton.getButtonText(), "SURE?");
    EXPECT_EQ(browser.getTimerInterval(), 3000);

    // Called by hand in place of a wait of three seconds.
    browser.timerCallback();  // the window ends: nothing deleted, asked again
    EXPECT_FALSE(browser.armed);
    browser.clearButton.onClick();
    EXPECT_TRUE(browser.armed);

    // With two user sounds next to each other in name order, Alpha stands one before Beta.
    const int alpha = beta - 1;  // user sounds sorted by name
    fixture.act([alpha](app::Lyrane& m) { m.loadLibrarySound(alpha); });
    refresh();
    browser.clearButton.onClick();  // armed for another sound: armed again
    EXPECT_EQ(browser.armedIndex, alpha);
    EXPECT_EQ(userCount(), 2);
    browser.clearButton.onClick();
    EXPECT_FALSE(browser.armed);
    EXPECT_EQ(browser.clearButton.getButtonText(), "");
    EXPECT_EQ(userCount(), 1);
    EXPECT_EQ(files::SoundLibrary::instance().userSounds()[0].name, "Beta Mine");
}

TEST_F(SoundBrowserTest, ImportNamesOnlyTheFilesThatFailed) {
    const juce::File good = writeFile("good.json", presetNamed("Good One"));
    const juce::File broken = writeFile("broken.json", "{\"not\": \"a preset\"}");
    const juce::File gone = folder.getChildFile("gone.json");
    const juce::File huge = folder.getChildFile("huge.json");
    huge.create();
    // One byte over the limit, the smallest size that must be refused, and made without writing
    // the contents.
    std::filesystem::resize_file(huge.getFullPathName().toStdString(), files::kMaxPresetFileBytes + 1);  // sparse

    browser.importFiles({good, broken, gone});
    EXPECT_EQ(userCount(), 1);
    // The whole list is compared: the good file and the missing one must add no message.
    EXPECT_EQ(boxes, juce::StringArray("Import: Not an Lyrane 8 preset: broken.json"));

    boxes.clear();
    browser.importFiles({huge, broken});
    ASSERT_EQ(boxes.size(), 1);
    // One box for both failures, grouped by reason and not in the order given: the huge file was
    // handed over first but is named last, with its full path.
    EXPECT_EQ(boxes[0], "Import: Not an Lyrane 8 preset: broken.json\nlarger than 16 MB: " + huge.getFullPathName());
}

TEST_F(SoundBrowserTest, ExportForcesTheJsonExtension) {
    browser.exportTo(folder.getChildFile("mine.txt"));
    const juce::File written = folder.getChildFile("mine.json");
    ASSERT_TRUE(written.existsAsFile());
    EXPECT_FALSE(folder.getChildFile("mine.txt").exists());
    juce::MemoryBlock bytes;
    written.loadFileAsData(bytes);
    const std::string text(static_cast<const char*>(bytes.getData()), bytes.getSize());
    EXPECT_EQ(text.rfind("{", 0), 0u);  // no byte-order mark
    EXPECT_NE(text.find("\r\n"), std::string::npos);
    files::Sound back;
    EXPECT_TRUE(files::readPresetFile(written.getFullPathName().toStdString(), back));
    EXPECT_EQ(back.name, fixture.model().slots[0].sound.name);
    // Success stays silent, and the list is still empty for the failing export that follows.
    EXPECT_TRUE(boxes.isEmpty());

    // The parent folders do not exist, so the write fails and has to be reported.
    browser.exportTo(folder.getChildFile("no-such-folder").getChildFile("x.json").getChildFile("y"));
    EXPECT_EQ(boxes, juce::StringArray("Export: The preset could not be written."));
}

TEST_F(SoundBrowserTest, Snapshot) {
    browser.importFiles({writeFile("a.json", presetNamed("My Own Sound"))});
    fixture.read([](app::Lyrane& m) {
        auto voice = m.slots[0].voice;
        // Flipped rather than set, so the voice differs whatever the preset holds.
        voice.delay = !voice.delay;  // the slot's sound now differs from its preset
        m.setSlotVoice(0, voice);
    });
    refresh();
    const ProgramLook look;
    const auto image = fixture.snapshot(browser, "sound_browser");
    EXPECT_TRUE(browser.changed);
    EXPECT_GE(browser.list.getSelectedRow(), 0);
    // The selected row's wash: the accent at 16 % on the transparent snapshot.
    const int rowMiddle = 62 + 22 * browser.list.getSelectedRow() + 11 - browser.scrollSeen;
    // Rows are 22 high, so an unscrolled row 3 has its middle at 62 + 66 + 11 = 139. An alpha of
    // 16 % is 0.16 * 255, about 41.
    const auto wash = image.getPixelAt(20, rowMiddle);
    EXPECT_NEAR(wash.getAlpha(), 41, 2);
    // JUCE stores pixels premultiplied: at alpha 41 one step of stored red is about 6 of full red,
    // so rounding can move the result by some 3.
    EXPECT_NEAR(wash.withAlpha(1.0f).getRed(), 0xcb, 4);
}

}  // namespace
}  // namespace lr8::gui
