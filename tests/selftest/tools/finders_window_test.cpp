// Finders walk the live tree; whether a button is showing needs a desktop,
// so this runs on a virtual display.
#include "selftest/tools/finders.h"

#include <gtest/gtest.h>

#include "gui/kit/buttons/btn.h"
#include "gui/kit/knobs/knob_view.h"
#include "gui/kit/select.h"
#include "gui/overlays/gen_overlay.h"
#include "gui/support/view_fixture.h"
#include "gui/support/x_errors.h"

namespace lr8::gui {
namespace {

// The tree is built so that a careless search gives a wrong answer: hiddenPlay sits before
// deepPlay under the same text, spaced and lower differ from it by one blank or by case, and
// disabled can be seen but not used. The components are plain members that the tree does not own.
struct FindersTest : ::testing::Test {
    FindersTest() {
        initialiseJuceForTests();
        root.setBounds(0, 0, 400, 300);
        root.addAndMakeVisible(hiddenPlay);
        // Must follow addAndMakeVisible, which has just switched the button's own visible flag on.
        hiddenPlay.setVisible(false);
        root.addAndMakeVisible(panel);
        panel.addAndMakeVisible(spaced);
        panel.addAndMakeVisible(lower);
        panel.addAndMakeVisible(deepPlay);
        panel.addAndMakeVisible(disabled);
        disabled.setEnabled(false);
        ignoreXErrors();
        root.addToDesktop(juce::ComponentPeer::windowHasTitleBar);
        // A component starts out invisible, and isShowing needs the root visible as well as on the
        // desktop.
        root.setVisible(true);
    }
    // The window goes while the children still exist, before the members are destroyed.
    ~FindersTest() override { root.removeFromDesktop(); }

    juce::Component root;
    Btn hiddenPlay{"PLAY", ButtonTone::plain, 11};
    juce::Component panel;
    Btn spaced{"PLAY ", ButtonTone::plain, 11};
    Btn lower{"Play", ButtonTone::plain, 11};
    Btn deepPlay{"PLAY", ButtonTone::plain, 11};
    Btn disabled{"STOP", ButtonTone::plain, 11};
};

TEST_F(FindersTest, TextButtonsMatchExactlyAndOnlyWhenShowing) {
    ASSERT_TRUE(root.isShowing());
    EXPECT_EQ(findTextButton(root, "PLAY"), &deepPlay);
    EXPECT_EQ(findTextButton(root, "Play"), &lower);
    EXPECT_EQ(findTextButton(root, "PLA"), nullptr);
    // Only the panel is hidden. deepPlay keeps its own visible flag, so the search has to take the
    // parents into account to miss it.
    panel.setVisible(false);
    EXPECT_EQ(findTextButton(root, "PLAY"), nullptr);
}

TEST_F(FindersTest, ComponentsByNameIncludeTheRootAndKnobsByParameterIdIgnoreVisibility) {
    root.setName("roll");
    EXPECT_EQ(findComponentByName(root, "roll"), &root);
    EXPECT_EQ(findComponentByName(root, "PLAY "), &spaced) << "a Btn is named after its text";
    EXPECT_EQ(findComponentByName(root, "vel"), nullptr);

    ViewFixture stage;
    KnobView wheel(&stage.ctx, "knobModWheel", "WHEEL", nullptr);
    KnobView bend(&stage.ctx, "knobPitchBend", "BEND", nullptr);
    // Added without being made visible, yet the search by parameter id below must still return it.
    panel.addChildComponent(wheel);
    panel.addAndMakeVisible(bend);
    EXPECT_EQ(findKnobView(root, "knobModWheel"), &wheel);
    EXPECT_EQ(findKnobView(root, "knobPitchBend"), &bend);
    EXPECT_EQ(findKnobView(root, "knobModWheel "), nullptr);
    // The knobs are locals of this test while the panel belongs to the fixture, so they are
    // detached before they go out of scope. The fixture's buttons leave the panel too, which
    // deletes nothing.
    panel.removeAllChildren();
}

TEST_F(FindersTest, CollectorsTakeShowingSelectsWithItemsAndShowingEnabledButtons) {
    Select empty, filled, hidden;
    filled.addItem("Deep", 1);
    hidden.addItem("Deep", 1);
    panel.addAndMakeVisible(empty);
    panel.addAndMakeVisible(filled);
    panel.addChildComponent(hidden);
    // One select has no items and one is not visible, so a single one is left.
    EXPECT_EQ(collectSelects(root), std::vector<Select*>{&filled});

    std::vector<juce::Button*> buttons;
    for (const auto& button : collectButtons(root)) buttons.push_back(button.getComponent());
    // The order is that of adding to the panel. hiddenPlay drops out as invisible and the STOP
    // button as disabled.
    EXPECT_EQ(buttons, (std::vector<juce::Button*>{&spaced, &lower, &deepPlay}));
    panel.removeChildComponent(&empty);
    panel.removeChildComponent(&filled);
    panel.removeChildComponent(&hidden);
}

TEST_F(FindersTest, WheelControlsAreCountedByKnobIdOrTagAndTheLastBendIsKept) {
    ViewFixture stage;
    KnobView bendKnob(&stage.ctx, "knobPitchBend", "BEND", nullptr);
    juce::Slider bendSlider, modSlider, tone;
    bendSlider.getProperties().set("autoId", "knobPitchBend");
    modSlider.getProperties().set("autoId", "knobModWheel");
    tone.getProperties().set("autoId", "knobPadToneX");
    panel.addAndMakeVisible(bendKnob);
    panel.addAndMakeVisible(tone);
    // Added after bendKnob, so it is the later of the two pitch-bend controls and the one expected
    // in found.bend. The tone slider carries another id and adds nothing to the count.
    panel.addChildComponent(bendSlider);  // hidden controls count too

    WheelControls found = findWheelControls(root);
    EXPECT_EQ(found.count, 2) << "two pitch-bend controls and no mod wheel still make two";
    EXPECT_EQ(found.bend, &bendSlider);

    // A mod wheel raises the count from 2 to 3 but must not replace the bend control already
    // found.
    panel.addAndMakeVisible(modSlider);
    found = findWheelControls(root);
    EXPECT_EQ(found.count, 3);
    EXPECT_EQ(found.bend, &bendSlider);
    panel.removeAllChildren();
}

TEST_F(FindersTest, TheGeneratorIsFoundByItsOverlayOrAButtonNamingIt) {
    EXPECT_FALSE(findGenerator(root));
    Btn generate{"GENERATOR", ButtonTone::plain, 11};
    panel.addChildComponent(generate);  // hidden or not, it is there
    EXPECT_TRUE(findGenerator(root));
    // Taken out so that the next search can succeed through the overlay alone.
    panel.removeChildComponent(&generate);

    ViewFixture stage;
    GenOverlay overlay(stage.ctx);
    panel.addChildComponent(overlay);
    EXPECT_TRUE(findGenerator(root));
    panel.removeChildComponent(&overlay);
}

}  // namespace
}  // namespace lr8::gui
