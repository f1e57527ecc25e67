#include "gui/page/lyrane_view.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>

#include "gui/project/project_files.h"
#include "gui/support/page_fixture.h"

// The page's keys: the computer keyboard, the on-screen keyboard and what
// they hold (lyrane_view_keyboard.cpp), and the pass that ends the notes of
// keys let go where the page did not hear it.

namespace lr8::gui {
namespace {

TEST(LyraneViewKeys, ComputerKeysPlayAtTheKeyboardOctaveAndReleaseTheirNote) {
    struct Case {
        int octave;
        juce::juce_wchar key;
        int note;
    };
    const Case cases[] = {{0, 'z', 24}, {0, 'i', 48}, {3, 'z', 60}, {3, 'i', 84}, {-1, 'z', 12}, {0, ',', 36}};
    PageFixture f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.octave << " " << char(c.key));
        f.view->setKeyboardOctave(c.octave);
        EXPECT_TRUE(f.press(c.key));
        EXPECT_EQ(f.held(), std::set<int>{c.note});
        EXPECT_TRUE(f.release(c.key));
        EXPECT_TRUE(f.held().empty());
    }
    EXPECT_FALSE(f.press('a')) << "no note key";
    EXPECT_TRUE(f.held().empty());
}

TEST(LyraneViewKeys, KeyRepeatDoesNotRetriggerAndAnOctaveChangeStillReleasesTheStartedNote) {
    PageFixture f;
    f.press('z');
    const std::vector<int> onePress = f.hooks.presses;
    ASSERT_FALSE(onePress.empty());
    f.press('z');
    f.press('z');
    EXPECT_EQ(f.hooks.presses, onePress);
    f.view->getOctUp().onClick();
    EXPECT_EQ(f.view->getKeyboardOctave(), 1);
    EXPECT_FALSE(f.view->keyStateChanged(true)) << "Z is still down";
    f.release('z');
    EXPECT_EQ(f.held(), std::set<int>{});
    EXPECT_EQ(std::set<int>(f.hooks.releases.begin(), f.hooks.releases.end()), std::set<int>{24});
    f.press('z');
    EXPECT_EQ(f.held(), std::set<int>{36});
}

TEST(LyraneViewKeys, SpaceEscapeAndTheFileShortcuts) {
    PageFixture f;
    const juce::ModifierKeys ctrl = juce::ModifierKeys::ctrlModifier;
    const juce::ModifierKeys ctrlShift(juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier);
    const juce::ModifierKeys ctrlAlt(juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier);

    EXPECT_TRUE(f.view->keyPressed(juce::KeyPress(juce::KeyPress::spaceKey, {}, ' ')));
    EXPECT_TRUE(f.model().transportRunning());
    EXPECT_TRUE(f.view->keyPressed(juce::KeyPress(juce::KeyPress::spaceKey, {}, ' ')));
    EXPECT_FALSE(f.model().transportRunning());

    EXPECT_FALSE(f.view->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey))) << "arm mode is off";
    f.view->setArmMode(true);
    EXPECT_TRUE(f.view->getAutoSection().isArmed());
    EXPECT_TRUE(f.view->getArmLayer().isVisible());
    EXPECT_TRUE(f.view->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(f.view->isArmMode());
    EXPECT_FALSE(f.view->getAutoSection().isArmed());
    EXPECT_FALSE(f.view->getArmLayer().isVisible());

    struct Case {
        juce::juce_wchar key;
        juce::ModifierKeys mods;
        bool used;
    };
    const Case cases[] = {{'s', ctrl, true},       {'s', ctrlShift, true},  {'o', ctrl, true},  {'n', ctrl, true},
                          {'o', ctrlShift, false}, {'n', ctrlShift, false}, {'z', ctrl, false}, {'s', ctrlAlt, false}};
    // The file shortcuts reach the File menu's actions; its choosers cancel here.
    f.view->getProjectFiles().quiet = true;
    f.view->getProjectFiles().chooseFile = [](const ChooserRequest&, std::function<void(const juce::File&)> done) {
        done({});
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f.press(c.key, c.mods), c.used) << char(c.key) << c.mods.getRawFlags();
        f.down.clear();
    }
    EXPECT_TRUE(f.hooks.presses.empty()) << "Ctrl with a note key plays nothing";
}

TEST(LyraneViewKeys, OnScreenKeysPlayAndFollowTheHeldNotesWithoutEcho) {
    PageFixture f;
    f.view->getKeyboardState().noteOn(1, 30, 1.0f);
    EXPECT_EQ(f.held(), std::set<int>{30});
    f.view->getKeyboardState().noteOff(1, 30, 0.0f);
    EXPECT_TRUE(f.held().empty());

    // A note held on a MIDI keyboard lights its key; the sync says nothing back.
    f.hooks.presses.clear();
    f.hooks.releases.clear();
    {
        const std::lock_guard<app::ModelLock> lock(f.model().lock);
        f.model().setNoteHeld(52, true);
    }
    f.view->refreshPass();
    EXPECT_TRUE(f.view->getKeyboardState().isNoteOn(1, 52));
    EXPECT_EQ(f.hooks.presses, std::vector<int>{52});
    {
        const std::lock_guard<app::ModelLock> lock(f.model().lock);
        f.model().setNoteHeld(52, false);
    }
    f.view->refreshPass();
    EXPECT_FALSE(f.view->getKeyboardState().isNoteOn(1, 52));
    EXPECT_EQ(f.hooks.releases, std::vector<int>{52});
}

// "," and "q" both play C2, and the mouse may hold the key a computer key
// holds: the note is held until the last of them lets go.
TEST(LyraneViewKeys, APitchHeldByTwoKeysOrAKeyAndTheMouseIsHeldUntilBothLetGo) {
    PageFixture f;
    f.press(',');
    f.press('q');
    f.release(',');
    EXPECT_EQ(f.held(), std::set<int>{36}) << "q still holds C2";
    f.release('q');
    EXPECT_TRUE(f.held().empty());

    f.press('q');
    f.view->getKeyboardState().noteOn(1, 36, 1.0f);  // the mouse on the same key
    f.view->getKeyboardState().noteOff(1, 36, 0.0f);
    EXPECT_EQ(f.held(), std::set<int>{36}) << "q still holds C2";
    f.release('q');
    EXPECT_TRUE(f.held().empty());
}

// A key held down across a clear of the held keys (a MIDI all notes off,
// PANIC, the slot switch) is let go after a key pressed since holds the same
// pitch: that key's note sounds on, and the stale key's repeats start none.
TEST(LyraneViewKeys, AKeyHeldAcrossAClearLetGoLaterLeavesTheNoteOfAKeyPressedSince) {
    enum Key { Comma, Q, Mouse };
    struct Case {
        const char* what;
        Key before, after;
    };
    const Case cases[] = {
        {"',' then 'q'", Comma, Q},
        {"the mouse then 'q'", Mouse, Q},
        {"',' then the mouse", Comma, Mouse},
    };
    using Clearing = std::function<void(app::Lyrane&)>;
    const std::pair<const char*, Clearing> clears[] = {
        {"MIDI all notes off",
         [](app::Lyrane& model) {
             const unsigned char cc123[] = {0xB0, 123, 0};
             model.handleMidiMessage(cc123, 3);
         }},
        {"PANIC", [](app::Lyrane& model) { model.allSoundOff(); }},
        {"slot switch", [](app::Lyrane& model) { model.setActiveSlot(2); }},
    };
    constexpr int kC2 = 36;
    for (const auto& [clearing, clear] : clears) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(clearing) + ": " + c.what);
            PageFixture f;
            const auto down = [&f](Key key) {
                if (key == Mouse)
                    f.view->getKeyboardState().noteOn(1, kC2, 1.0f);
                else
                    f.press(key == Comma ? ',' : 'q');
            };
            const auto up = [&f](Key key) {
                if (key == Mouse)
                    f.view->getKeyboardState().noteOff(1, kC2, 0.0f);
                else
                    f.release(key == Comma ? ',' : 'q');
            };
            down(c.before);
            {
                const std::lock_guard<app::ModelLock> lock(f.model().lock);
                clear(f.model());
            }
            f.view->refreshPass();
            EXPECT_TRUE(f.held().empty());
            const std::size_t presses = f.hooks.presses.size();
            if (c.before != Mouse) down(c.before);  // the display repeats the held key
            EXPECT_EQ(f.hooks.presses.size(), presses) << "a repeat of the stale key started a note";
            down(c.after);
            f.view->refreshPass();
            up(c.before);
            EXPECT_EQ(f.held(), std::set<int>{kC2}) << "the stale key-up ended the note held since";
            up(c.after);
            EXPECT_TRUE(f.held().empty());
        }
    }
}

// A key let go where the page did not hear it ends its note at the next
// pass: while a menu or another window of ours had the keyboard (the page's
// own key state has it up), or while another program held the keyboard (a
// window manager's drag or switcher: only the display has it up). The display
// is asked only while a computer key holds a note.
TEST(LyraneViewKeys, AKeyLetGoWhereThePageDidNotHearItEndsItsNoteAtTheNextPass) {
    for (const bool grabbed : {false, true}) {
        SCOPED_TRACE(grabbed ? "up on the display only" : "up in the page's key state");
        PageFixture f;
        f.view->refreshPass();
        EXPECT_EQ(f.displayReads, 0) << "asked with no key held";
        f.press('z');
        f.press('x');
        const auto letGo = [&f, grabbed](int code) {
            if (grabbed)
                f.upOnDisplay.insert(code);
            else
                f.down.erase(code);
        };
        letGo('Z');
        f.view->refreshPass();
        EXPECT_EQ(f.held(), std::set<int>{26}) << "X is still down";
        letGo('X');
        f.view->refreshPass();
        EXPECT_TRUE(f.held().empty());
        f.view->refreshPass();
        EXPECT_EQ(f.displayReads, 2) << "one question a pass while keys are held, none after";
    }
}

TEST(LyraneViewKeys, TheOctaveIsStoredAndReadBackClamped) {
    struct Case {
        std::optional<std::string> stored;
        int octave;
        const char* written;
    };
    const Case cases[] = {{std::nullopt, 0, "0"}, {"2", 2, "2"}, {"9", 3, "3"}, {"-4", -1, "-1"}, {"x", 0, "0"}};
    for (const Case& c : cases) {
        PageFixture f(c.stored);
        EXPECT_EQ(f.view->getKeyboardOctave(), c.octave);
        EXPECT_EQ(f.host->storage->get(PageFixture::octaveKey()), std::string(c.written));
        EXPECT_EQ(f.view->getOctDown().isEnabled(), c.octave > -1);
        EXPECT_EQ(f.view->getOctUp().isEnabled(), c.octave < 3);
        EXPECT_EQ(f.view->getKeyboard().getLowestVisibleKey(), 24 + 12 * c.octave);
        EXPECT_EQ(f.view->getKeyboard().getRangeEnd(), 60 + 12 * c.octave);
    }
    PageFixture f;
    f.view->getOctDown().onClick();
    f.view->getOctDown().onClick();
    EXPECT_EQ(f.view->getKeyboardOctave(), -1);
    EXPECT_EQ(f.host->storage->get(PageFixture::octaveKey()), std::string("-1"));
}

}  // namespace
}  // namespace lr8::gui
