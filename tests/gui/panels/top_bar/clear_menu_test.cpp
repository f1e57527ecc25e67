/*
 * Exercises the clear menu without a desktop window: the menu and a stand-alone CLEAR button sit
 * in a plain parent component. Opening reads the session through the view fixture, clicks on the
 * menu's buttons build up a choice, and the confirm button must be pressed twice before the
 * session changes. The tests follow that path from an empty choice through arming to the finished
 * clear, and also cover the ways back: cancel, timeout, withdrawing the choice and a mouse press
 * elsewhere.
 */
#include "gui/panels/top_bar/clear_menu.h"

#include <gtest/gtest.h>

#include "gui/support/message_loop.h"
#include "gui/support/view_fixture.h"
#include "selftest/tools/synthetic_input.h"

namespace lr8::gui {
namespace {

// Put before the text of a chosen button. The two spaces belong to it, so a comparison without
// them fails, and fromUTF8 is needed because juce::String does not take a plain char literal as
// UTF-8.
const juce::String kCheck = juce::String::fromUTF8("\xe2\x9c\x93  ");

// The menu starts hidden, since addChildComponent does not show it, while the anchor is visible.
// The menu keeps a pointer to the anchor and is declared after it, so it is destroyed first.
struct ClearMenuTest : ::testing::Test {
    ClearMenuTest() {
        parent.setSize(600, 400);
        parent.addChildComponent(menu);
        parent.addAndMakeVisible(anchor);
        anchor.setBounds(20, 10, 57, 20);
        menu.anchor = &anchor;
    }
    // The anchor's bounds are in the parent's coordinates, which the menu shares as a child of the
    // same parent.
    void open() {
        stage.read([&](app::Lyrane& model) { menu.open(model, anchor.getBounds()); });
    }
    static void click(juce::Button& button) { simulateClick(button, button.getLocalBounds().getCentre().toFloat()); }

    ViewFixture stage;
    juce::Component parent;
    juce::TextButton anchor{"CLEAR"};
    ClearMenu menu{&stage.ctx};
};

TEST_F(ClearMenuTest, OpensUnderTheAnchorForTheActiveSlotWithNothingChosen) {
    stage.act([](app::Lyrane& model) { model.setActiveSlot(1); });
    open();
    EXPECT_TRUE(menu.isVisible());
    // The left edge is the anchor's, 20, and the top is the anchor's bottom, 10 + 20, plus a gap
    // of 4, which makes 34.
    EXPECT_EQ(menu.getBounds(), juce::Rectangle<int>(20, 34, 312, 262));
    // Slots count from 0 in the model and from 1 on the button, so active slot 1 reads SLOT 2.
    EXPECT_EQ(menu.scope.getButtonText(), "SLOT 2  KEYS") << "the chords slot is called KEYS";
    EXPECT_TRUE(menu.scope.getToggleState());
    EXPECT_FALSE(menu.allSlots.getToggleState());
    EXPECT_TRUE(anchor.getToggleState()) << "CLEAR shows its on picture while the menu is open";
    EXPECT_FALSE(menu.confirm.isEnabled()) << "nothing chosen";

    click(menu.original);
    EXPECT_TRUE(menu.confirm.isEnabled());
    EXPECT_EQ(menu.original.getButtonText(), kCheck + "ORIGINAL");
    // The scope button and the all-slots button exclude each other: choosing one turns the other
    // off.
    click(menu.allSlots);
    EXPECT_FALSE(menu.scope.getToggleState());
    EXPECT_TRUE(menu.choice().allSlots);

    click(menu.cancel);
    EXPECT_FALSE(menu.isVisible());
    EXPECT_FALSE(anchor.getToggleState());
}

TEST_F(ClearMenuTest, ClearAsksOnceDisarmsAfterThreeSecondsOrWhenTheLastChoiceGoes) {
    open();
    click(menu.build);
    click(menu.confirm);
    EXPECT_TRUE(menu.isArmed());
    EXPECT_EQ(menu.confirm.getButtonText(), "SURE?");
    EXPECT_TRUE(menu.confirm.getToggleState());
    const juce::Image armed = stage.snapshot(menu, "clear_menu_armed_headless");
    // Looks for a single reddish pixel in a small area near the menu's bottom edge. One is enough,
    // and the loose colour limits allow for the soft edges of drawn text.
    bool red = false;
    for (int x = 130; x < 185 && !red; ++x)
        for (int y = 236; y < 248 && !red; ++y) {
            const juce::Colour c = armed.getPixelAt(x, y);
            red = c.getRed() > 180 && c.getGreen() < 140 && c.getBlue() < 140;
        }
    EXPECT_TRUE(red) << "\"no undo\" in red beside SURE?";

    // The build button is a toggle, so this second click takes back the only choice.
    click(menu.build);
    EXPECT_FALSE(menu.isArmed()) << "the last choice off disarms at once";
    EXPECT_EQ(menu.confirm.getButtonText(), "CLEAR");
    EXPECT_FALSE(menu.confirm.isEnabled());

    click(menu.build);
    click(menu.confirm);
    // JUCE's timer thread counts a new timer's time from its own last pass,
    // which may lie up to a tenth of a second before the press (its longest
    // sleep), or 300 ms when it waited for a slow message thread: the disarm
    // comes that much early at most, never a whole second.
    const juce::uint32 armedAt = juce::Time::getMillisecondCounter();
    ASSERT_TRUE(runMessageLoopUntil([&] { return !menu.isArmed(); }, 10 * ClearMenu::kArmMs));
    // The unsigned difference stays right even if the millisecond counter wraps in between. The
    // allowance of 400 ms is wider than either early case described above.
    EXPECT_GE(juce::Time::getMillisecondCounter() - armedAt, static_cast<juce::uint32>(ClearMenu::kArmMs - 400))
        << "disarmed too soon";
    EXPECT_EQ(menu.confirm.getButtonText(), "CLEAR");
    // The choice outlives the timeout: the button can be pressed at once without choosing again.
    click(menu.confirm);
    EXPECT_TRUE(menu.isArmed()) << "a single press arms anew";
}

TEST_F(ClearMenuTest, EverythingDisablesTheOthersAndCarriesTheOnlyMark) {
    open();
    click(menu.original);
    click(menu.drumSound);
    click(menu.everythingButton);
    // The other choices are locked while everything is chosen, and the marks on the two picked
    // before are hidden rather than lost.
    for (Btn* button : {&menu.scope, &menu.allSlots, &menu.original, &menu.drumSound, &menu.captured})
        EXPECT_FALSE(button->isEnabled()) << button->getName();
    EXPECT_EQ(menu.original.getButtonText(), "ORIGINAL");
    EXPECT_EQ(menu.drumSound.getButtonText(), "DRUM SOUND");
    EXPECT_EQ(menu.everythingButton.getButtonText(), kCheck + "EVERYTHING  (factory set-up, as CLEAR ALL)");
    EXPECT_TRUE(menu.confirm.isEnabled());

    click(menu.everythingButton);
    EXPECT_EQ(menu.original.getButtonText(), kCheck + "ORIGINAL") << "the marks come back as they were";
    EXPECT_EQ(menu.drumSound.getButtonText(), kCheck + "DRUM SOUND");
    EXPECT_EQ(menu.everythingButton.getButtonText(), "EVERYTHING  (factory set-up, as CLEAR ALL)");
    EXPECT_TRUE(menu.original.isEnabled());
}

// Marks slot 1 and slot 3's first ORIGINAL pattern (length 8), the tempo
// and the drum volume, so a clear shows what it reached.
void markTheSession(app::Lyrane& model) {
    // Each value differs from what a clear puts back, which is a length of 16, a tempo of 120 and
    // a drum volume of 70, so an untouched value cannot pass for a cleared one.
    model.slots[0].original[0]->length = 8;
    model.slots[2].original[0]->length = 8;
    model.setTempo(150);
    model.setDrumVolume(40);
}

TEST_F(ClearMenuTest, ASecondClearRunsTheChosenClearAndCloses) {
    // The picks are pointers to members, so the table names buttons without needing a menu object.
    // The numbers are the state expected after the clear: ORIGINAL alone brings slot 1 back to 16
    // and leaves slot 3 at 8, while with all slots chosen both return to 16.
    struct Case {
        const char* what;
        std::vector<Btn ClearMenu::*> picks;
        double slot1Length, slot3Length, bpm, drumVolume;
    };
    const Case cases[] = {
        {"ORIGINAL of the active slot", {&ClearMenu::original}, 16, 8, 150, 40},
        {"ORIGINAL of all four", {&ClearMenu::original, &ClearMenu::allSlots}, 16, 16, 150, 40},
        {"DRUM SOUND", {&ClearMenu::drumSound}, 8, 8, 150, 70},
        {"EVERYTHING", {&ClearMenu::everythingButton}, 16, 16, 120, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Marks the session again, because the case before may have reset some of the values. The
        // picks are toggles, so the table also relies on each opening starting with nothing
        // chosen.
        stage.act(markTheSession);
        open();
        for (Btn ClearMenu::*pick : c.picks) click(menu.*pick);
        click(menu.confirm);
        EXPECT_TRUE(menu.isVisible()) << "the first press only asks";
        EXPECT_DOUBLE_EQ(stage.read([](app::Lyrane& m) { return m.slots[0].original[0]->length; }), 8);
        // Lowered after the first press, so a raised flag below can only come from the clear
        // itself and not from marking the session.
        stage.hooks.dirty = false;
        click(menu.confirm);
        EXPECT_FALSE(menu.isVisible());
        EXPECT_TRUE(stage.hooks.dirty.load());
        stage.read([&](app::Lyrane& model) {
            EXPECT_DOUBLE_EQ(model.slots[0].original[0]->length, c.slot1Length);
            EXPECT_DOUBLE_EQ(model.slots[2].original[0]->length, c.slot3Length);
            EXPECT_DOUBLE_EQ(model.bpm, c.bpm);
            EXPECT_DOUBLE_EQ(model.drumVolume, c.drumVolume);
        });
    }
}

TEST_F(ClearMenuTest, AMouseDownElsewhereClosesButNotOnTheMenuOrItsAnchor) {
    juce::Component elsewhere;
    juce::Label insideAnchor;
    parent.addAndMakeVisible(elsewhere);
    anchor.addAndMakeVisible(insideAnchor);
    open();
    // Presses on the menu, on its anchor or on a child of either leave it open, as does a press
    // with no component. The anchor has to be spared because its own click closes the menu.
    for (juce::Component* kept :
         std::initializer_list<juce::Component*>{&menu, &menu.original, &anchor, &insideAnchor, nullptr}) {
        menu.mouseDownAnywhere(kept);
        EXPECT_TRUE(menu.isVisible()) << (kept != nullptr ? kept->getName() : "no component");
    }
    menu.mouseDownAnywhere(&elsewhere);
    EXPECT_FALSE(menu.isVisible());
    EXPECT_FALSE(anchor.getToggleState());
    // Calling it on a hidden menu must do nothing, least of all open it again.
    menu.mouseDownAnywhere(&elsewhere);
    EXPECT_FALSE(menu.isVisible()) << "hidden stays hidden";
}

}  // namespace
}  // namespace lr8::gui
