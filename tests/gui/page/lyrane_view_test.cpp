#include "gui/page/lyrane_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "gui/page/keyboard_texts.h"
#include "gui/project/project_files.h"
#include "gui/sequencer/editors/energy_editor.h"
#include "gui/support/view_fixture.h"
#include "mix/audio_engine.h"
#include "selftest/tools/snapshot.h"
#include "session/runtime_host.h"

namespace lr8::gui {
namespace {

// The program's hooks, counting the held-key notifications the model sends.
struct CountingHooks : DirtyHooks {
    void keyHeld(int note, bool down) override { (down ? presses : releases).push_back(note); }
    std::vector<int> presses, releases;
};

// The page on a runtime host that is never started (no timers, no audio, no
// storage file) with computer keys that are down while the test says so.
struct PageFixture {
    explicit PageFixture(std::optional<std::string> storedOctave = std::nullopt) {
        initialiseJuceForTests();
        host = std::make_unique<app::RuntimeHost>(std::make_shared<mix::AudioEngine>(48000.0, 120.0), "", &hooks);
        if (storedOctave) host->storage->set(octaveKey(), *storedOctave);
        view = std::make_unique<LyraneView>(
            host.get(), &hooks, nullptr, [] { return 0.0; }, [] { return 0.0f; }, [] { return juce::String(); });
        view->isKeyDown = [this](int code) { return down.count(code) != 0; };
    }

    static std::string octaveKey() { return app::Lyrane::settingKey("lyrane.v1.kbOctave"); }

    app::Lyrane& model() { return *host->app; }
    std::set<int> held() {
        const std::lock_guard<app::ModelLock> lock(model().lock);
        return model().heldNotes;
    }

    bool press(juce::juce_wchar character, juce::ModifierKeys mods = {}) {
        const int code = static_cast<int>(juce::CharacterFunctions::toUpperCase(character));
        down.insert(code);
        return view->keyPressed(juce::KeyPress(code, mods, character));
    }
    bool release(juce::juce_wchar character) {
        down.erase(static_cast<int>(juce::CharacterFunctions::toUpperCase(character)));
        return view->keyStateChanged(false);
    }

    CountingHooks hooks;
    std::unique_ptr<app::RuntimeHost> host;
    std::unique_ptr<LyraneView> view;
    std::set<int> down;
};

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

// A key let go while a menu or another window had the keyboard never reaches
// the page; the page's regular pass finds it up and ends its note.
TEST(LyraneViewKeys, AKeyLetGoWhereThePageDidNotHearItEndsItsNoteAtTheNextPass) {
    PageFixture f;
    f.press('z');
    f.press('x');
    f.down.erase('Z');
    f.view->refreshPass();
    EXPECT_EQ(f.held(), std::set<int>{26}) << "X is still down";
    f.down.clear();
    f.view->refreshPass();
    EXPECT_TRUE(f.held().empty());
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

TEST(LyraneViewRefresh, TheFirstPassIsDirtyAndATickAloneIsNot) {
    PageFixture f;
    EXPECT_TRUE(f.view->refreshPass());
    EXPECT_FALSE(f.view->refreshPass());
    f.hooks.transportTicked();
    EXPECT_FALSE(f.view->refreshPass());
    f.hooks.stepAdvanced();
    EXPECT_TRUE(f.view->refreshPass());
}

// What a menu, a layer or an editor reads as it opens goes through the read
// lane and marks nothing: the next pass is no full one. SYNC changes the model.
TEST(LyraneViewRefresh, OpeningMenusLayersAndEditorsAsksForNoFullPass) {
    PageFixture f;
    LyraneView& v = *f.view;
    SeqSection& seq = v.getSeqSection();
    v.refreshPass();
    struct Case {
        const char* what;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"the EVOLVE menu", [&] { seq.evolveMenuItems(); }},
        {"the FORM menu", [&] { seq.setsGrid().formMenuContext(3); }},
        {"the curve editor", [&] { EnergyEditor editor(&v.getContext()); }},
        {"the CLEAR menu", [&] { v.getGlobalControls().onClear(); }},
        {"the arm layer", [&] { v.setArmMode(true); }},
    };
    for (const Case& c : cases) {
        c.open();
        EXPECT_FALSE(v.refreshPass()) << c.what;
    }
    seq.sync.onClick();
    EXPECT_TRUE(v.refreshPass()) << "SYNC";
}

TEST(LyraneViewRefresh, TheStatusLineFollowsTheRecordingState) {
    PageFixture f;
    f.view->refreshPass();
    EXPECT_TRUE(f.view->getStatusText().startsWith("REC off"));
    {
        const std::lock_guard<app::ModelLock> lock(f.model().lock);
        f.model().recording = true;
        f.model().editingSeq = 3;
        f.model().selectedStep = 7;
    }
    f.view->refreshPass();
    EXPECT_EQ(f.view->getStatusText(), keyboardStatusText({true, false, "overdub", true, false, 1, 3, 7}));
}

// The line between the buttons and the pills says what plays; while work is
// not kept it says that instead, until it is kept again.
TEST(LyraneViewRefresh, TheNoticeLineSaysWhatPlaysAndWhatIsNotKept) {
    PageFixture f;
    f.view->getProjectFiles().quiet = true;  // no box in a headless test
    const TopSection& top = f.view->getTopSection();
    f.view->showOutput("no sound device: playing to the null output");
    EXPECT_EQ(top.notice(), "no sound device: playing to the null output");
    EXPECT_FALSE(top.noticeIsTrouble());

    f.hooks.keeping.failed(WorkKeeping::Place::Storage, "/w/s.json", "No space left on device");
    f.view->takeKeepingNews();
    EXPECT_EQ(top.notice(),
              "Your work is not kept: could not write /w/s.json (No space left on device) - trying again");
    EXPECT_TRUE(top.noticeIsTrouble());
    f.view->showOutput("playing to the null output");
    EXPECT_TRUE(top.noticeIsTrouble()) << "what is not kept comes first";

    f.hooks.keeping.worked(WorkKeeping::Place::Storage);
    f.view->takeKeepingNews();
    EXPECT_EQ(top.notice(), "Your work is kept again in /w/s.json");
    EXPECT_FALSE(top.noticeIsTrouble());
}

TEST(LyraneViewLayout, ThePageFollowsTheFoldOutsAndTheAutomationPanel) {
    PageFixture f;
    LyraneView& v = *f.view;
    EXPECT_EQ(v.getWidth(), 917);
    EXPECT_EQ(v.getHeight(), 1080);
    EXPECT_EQ(v.getPage().getHeight(), 1931);
    EXPECT_EQ(v.keyboardBlockY(), 1760);
    EXPECT_EQ(v.getColumn(), juce::Rectangle<int>(20, 0, 877, 1752));
    EXPECT_EQ(v.getKeyboard().getBounds(), juce::Rectangle<int>(30, 1784, 857, 82));
    EXPECT_FLOAT_EQ(v.getKeyboard().getKeyWidth(), 857.0f / 22.0f);
    EXPECT_EQ(v.getDrumSection().getBounds(), juce::Rectangle<int>(20, 1024, 877, 710));
    EXPECT_FALSE(v.getAutoSection().isVisible());

    SeqSection& seq = v.getSeqSection();
    seq.voiceOpen = seq.chipOpen = seq.twistOpen = seq.cauldronOpen = true;
    seq.onFoldChanged();
    EXPECT_EQ(v.contentHeight(), 2332);
    EXPECT_EQ(v.getPage().getHeight(), 2511);
    EXPECT_EQ(v.keyboardBlockY(), 2340);
    EXPECT_EQ(seq.preferredHeight(877), 1943);

    v.setArmMode(true);
    v.getAutomationButton().onClick();
    EXPECT_TRUE(v.isAutomationShown());
    EXPECT_TRUE(v.getAutomationButton().getToggleState());
    EXPECT_EQ(v.getWidth(), 1427);
    EXPECT_EQ(v.getPage().getWidth(), 1427);
    EXPECT_EQ(v.getColumn().getX(), 20);
    EXPECT_EQ(v.keyboardBlockX(), 20);
    EXPECT_EQ(v.getAutoSection().getBounds(), juce::Rectangle<int>(905, 0, 502, 1669));
    EXPECT_TRUE(v.isArmMode()) << "showing the panel keeps arm mode";

    // Scrolled down 1000 pixels, the panel's top 1000 rows are out of sight.
    v.getViewport().setViewPosition(0, 1000);
    EXPECT_EQ(v.visibleAutomationArea(), juce::Rectangle<int>(905, 0, 502, 669));

    v.getAutoSection().onClose();
    EXPECT_FALSE(v.isAutomationShown());
    EXPECT_FALSE(v.isArmMode());
    EXPECT_FALSE(v.getArmLayer().isVisible());
    EXPECT_EQ(v.getWidth(), 917);
    EXPECT_TRUE(v.visibleAutomationArea().isEmpty());
}

TEST(LyraneViewPaint, ThePageBackdropAndKeyboardBlockPaintTheirColours) {
    PageFixture f;
    f.view->refreshPass();
    juce::Component& page = f.view->getPage();
    const juce::Image image = snapshotImage(page, {});
    writePng(image, ViewFixture::outputFolder().getChildFile("page/page_folded.png"));
    const int x = f.view->keyboardBlockX();
    const int b = f.view->keyboardBlockY() - 8;
    struct Probe {
        const char* where;
        int px, py;
        juce::uint32 argb;
    };
    const Probe probes[] = {
        {"page left of the column", 5, 300, 0xff3e3e3e},
        {"page right of the column", 907, 300, 0xff3e3e3e},
        {"between the column and the block", 400, 1755, 0xff3e3e3e},
        {"block fill right of the wheels", x + 700, b + 126, 0xffe8e4dc},
        {"block fill left of the octave buttons", x + 5, b + 60, 0xffe8e4dc},
    };
    for (const Probe& p : probes) EXPECT_EQ(image.getPixelAt(p.px, p.py).getARGB(), p.argb) << p.where;
    // Under the top picture the VOICE & DELAY and CHIP MODE titles cover a
    // plain fill; the page alone paints it.
    juce::Image backdrop(juce::Image::ARGB, page.getWidth(), page.getHeight(), true);
    {
        juce::Graphics g(backdrop);
        page.paint(g);
    }
    EXPECT_EQ(backdrop.getPixelAt(22, 650).getARGB(), 0xffe6e3dbu)
        << "plain fill under the top picture, folded fold-outs";
}

// Relative luminance of an sRGB colour, and the contrast of two as the web's readability rules measure it.
double noteOffsetLuminance(juce::Colour c) {
    auto linear = [](juce::uint8 v) {
        const double x = v / 255.0;
        return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.getRed()) + 0.7152 * linear(c.getGreen()) + 0.0722 * linear(c.getBlue());
}

double noteOffsetContrast(juce::Colour a, juce::Colour b) {
    const double la = noteOffsetLuminance(a), lb = noteOffsetLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(LyraneViewPaint, NoteOffsetsMinusAndPlusAreWhiteGlyphsOnKeysThatContrastWithThem) {
    PageFixture f;
    f.view->refreshPass();
    juce::Component& page = f.view->getPage();
    Stepper& offset = f.view->getSeqSection().noteOffset;
    const juce::Rectangle<int> stepper = page.getLocalArea(&offset, offset.getLocalBounds());
    const juce::Image image = snapshotImage(page, stepper.expanded(40, 20));
    writePng(image, ViewFixture::outputFolder().getChildFile("page/note_offset.png"));
    for (Btn* button : {&offset.minus, &offset.plus}) {
        SCOPED_TRACE(button->getButtonText());
        // In the image's own pixels: the glyph is the brightest pixel round the
        // button's centre, the key a pixel inside its top-left corner.
        const juce::Rectangle<int> box =
            page.getLocalArea(button, button->getLocalBounds()) - stepper.expanded(40, 20).getPosition();
        juce::Colour glyph = juce::Colours::black;
        for (int y = box.getCentreY() - 3; y <= box.getCentreY() + 3; ++y)
            for (int x = box.getCentreX() - 3; x <= box.getCentreX() + 3; ++x)
                if (noteOffsetLuminance(image.getPixelAt(x, y)) > noteOffsetLuminance(glyph))
                    glyph = image.getPixelAt(x, y);
        const juce::Colour key = image.getPixelAt(box.getX() + 4, box.getY() + 5);
        EXPECT_GT(noteOffsetLuminance(glyph), 0.85) << "white: " << glyph.toDisplayString(true);
        EXPECT_GE(noteOffsetContrast(glyph, key), 3.0)
            << glyph.toDisplayString(true) << " on " << key.toDisplayString(true);
    }
}

juce::MouseEvent pageEvent(juce::Component& page, juce::ModifierKeys mods, int y) {
    const juce::Point<float> at(100.0f, static_cast<float>(y));
    return {juce::Desktop::getInstance().getMainMouseSource(),
            at,
            mods,
            0.0f,
            0.0f,
            0.0f,
            0.0f,
            0.0f,
            &page,
            &page,
            juce::Time::getCurrentTime(),
            at,
            juce::Time::getCurrentTime(),
            1,
            false};
}

TEST(LyraneViewLayout, ARightButtonDragScrollsThePageAndAMiddleButtonDragDoesNot) {
    PageFixture f;
    juce::Component& page = f.view->getPage();
    PageScroller& scroller = f.view->getPageScroller();
    struct Case {
        juce::ModifierKeys button;
        int scrolled;
    };
    const Case cases[] = {{juce::ModifierKeys::rightButtonModifier, 300},
                          {juce::ModifierKeys::middleButtonModifier, 0},
                          {juce::ModifierKeys::leftButtonModifier, 0}};
    for (const Case& c : cases) {
        f.view->getViewport().setViewPosition(0, 400);
        scroller.mouseDown(pageEvent(page, c.button, 900));
        // The page moves with the mouse, so the event's page y stays put while the screen y falls.
        scroller.mouseDrag(pageEvent(page, c.button, 600));
        scroller.mouseUp(pageEvent(page, {}, 600));
        EXPECT_EQ(f.view->getViewport().getViewPositionY(), 400 + c.scrolled) << c.button.getRawFlags();
    }
}

}  // namespace
}  // namespace lr8::gui
