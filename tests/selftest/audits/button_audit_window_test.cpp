// The audit presses only what shows and is enabled at its turn; that needs a
// desktop, so this runs on a virtual display.
#include "selftest/audits/button_audit.h"

#include <gtest/gtest.h>

#include <memory>

#include "gui/support/view_fixture.h"
#include "gui/support/x_errors.h"
#include "selftest/tools/finders.h"

namespace lr8::gui {
namespace {

// A panel whose buttons act on each other: LOCK disables NEXT, DROP deletes
// GONE, OPEN adds a button after the collection. Every press is counted by
// the button's text.
struct ButtonAuditTest : ::testing::Test {
    ButtonAuditTest() {
        initialiseJuceForTests();
        root.setBounds(0, 0, 400, 300);
        for (juce::TextButton* button : {&lock, &next, &drop, gone.get(), &open, &save, &file})
            root.addAndMakeVisible(*button);
        save.setTooltip("Save the project");
        for (juce::TextButton* button : {&lock, &next, &drop, gone.get(), &open, &save, &file})
            button->onClick = [this, text = button->getButtonText()] { pressed.add(text); };
        lock.onClick = [this] {
            pressed.add("LOCK");
            next.setEnabled(false);
        };
        drop.onClick = [this] {
            pressed.add("DROP");
            gone.reset();
        };
        open.onClick = [this] {
            pressed.add("OPEN");
            late = std::make_unique<juce::TextButton>("LATE");
            late->onClick = [this] { pressed.add("LATE"); };
            root.addAndMakeVisible(*late);
        };
        ignoreXErrors();
        root.addToDesktop(juce::ComponentPeer::windowHasTitleBar);
        root.setVisible(true);
    }
    ~ButtonAuditTest() override { root.removeFromDesktop(); }

    juce::String run(int passes, const juce::String& filter) {
        refreshes = 0;
        presses = pressButtons(collectButtons(root), passes, filter, [this] { ++refreshes; });
        return pressed.joinIntoString(" ");
    }

    juce::Component root;
    juce::TextButton lock{"LOCK"}, next{"NEXT"}, drop{"DROP"}, open{"OPEN"}, save{"SAVE"}, file{"FILE"};
    std::unique_ptr<juce::TextButton> gone = std::make_unique<juce::TextButton>("GONE");
    std::unique_ptr<juce::TextButton> late;
    juce::StringArray pressed;
    unsigned presses = 0;
    int refreshes = 0;
};

TEST_F(ButtonAuditTest, TwoPassesPressWhatStillShowsAndIsEnabledNeverTheRiskyOrLateOnes) {
    ASSERT_TRUE(root.isShowing());
    EXPECT_EQ(run(2, {}), "LOCK DROP OPEN LOCK DROP OPEN");
    EXPECT_EQ(presses, 6u);
    EXPECT_EQ(refreshes, 6) << "a refresh after every press";
}

TEST_F(ButtonAuditTest, AFilterPressesOnceOnlyTheButtonsItsTooltipNames) {
    lock.setTooltip("Lock the PROJECT's next step");
    EXPECT_EQ(run(1, "project"), "LOCK SAVE");
    EXPECT_EQ(presses, 2u);
}

}  // namespace
}  // namespace lr8::gui
