/*
 * Builds the real window around the page for each test, drives it by calls, simulated clicks or
 * key presses, and checks sizes, menus, focus and the model behind it. Changes to the window are
 * waited for by running the message loop until a condition holds, so a check placed before its
 * wait could see the old state. Model data is touched under the model's lock. The PNGs are there
 * to look at: no check compares them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/page_window.h"
#include "gui/automation/auto_section.h"
#include "model/player/step_player.h"
#include "selftest/tools/synthetic_input.h"
#include "session/lyrane.h"

// The page in the program's own window on the virtual display: its sizes at
// both widths, screenshots of it, and keyboard focus in a text field.

namespace lr8::app {
namespace {

TEST(PageWindow, ShowsThePageAt917AndWithTheAutomationPanelAt1427) {
    WindowFixture f;
    ASSERT_TRUE(f.view->isShowing());
    EXPECT_EQ(f.window->getName(), "Lyrane 8 - Untitled") << "the File menu names the project";
    EXPECT_EQ(f.view->getWidth(), 917);
    EXPECT_EQ(f.window->getContentComponent()->getWidth(), 917) << "a 1920-wide display needs no scaling";
    writePng(
        f.window->getContentComponent()->createComponentSnapshot(f.window->getContentComponent()->getLocalBounds()),
        outputFile("page_917.png"));
    // The picture before this one shows the window's content; this one takes the page component
    // over its own full bounds.
    writePng(f.view->getPage().createComponentSnapshot(f.view->getPage().getLocalBounds()),
             outputFile("page_917_whole.png"));
    const juce::Rectangle<int> block(f.view->keyboardBlockX(), f.view->keyboardBlockY(), 877, 171);
    writePng(f.view->getPage().createComponentSnapshot(block), outputFile("page_keyboard_block.png"));

    f.view->showAutomation(true);
    EXPECT_TRUE(runMessageLoopUntil([&] { return f.window->getContentComponent()->getWidth() == 1427; }));
    EXPECT_EQ(f.view->getWidth(), 1427);
    EXPECT_EQ(f.window->getContentComponent()->getWidth(), 1427) << "the window follows the view";
    EXPECT_TRUE(f.view->getAutoSection().isShowing());
    writePng(
        f.window->getContentComponent()->createComponentSnapshot(f.window->getContentComponent()->getLocalBounds()),
        outputFile("page_1427.png"));
}

TEST(PageWindow, TheAutomationPanelShowsItsLanesAndOpensItsMenus) {
    WindowFixture f;
    app::Lyrane& model = *f.host->app;
    {
        // The inner braces release the lock before the message loop runs below, so page code
        // called from there does not find it held by the test.
        const std::lock_guard<ModelLock> lock(model.lock);
        model.addLane("knobPitchBend");
        model.addLane("knobModWheel");
        model.toggleLaneMode("knobModWheel");
        model.setLoopRange(1, 2);
        for (int s = 0; s < 16; ++s) {
            // A ramp from 0 at step 0 to exactly 1 at step 15; the sine below stays within 0.1 and
            // 0.9.
            model.setLaneStep("knobPitchBend", 1, s, s / 15.0);
            model.setLaneStep("knobModWheel", 2, s, 0.5 + 0.4 * std::sin(s * 0.5));
        }
    }
    f.view->showAutomation(true);
    gui::AutoSection& panel = f.view->getAutoSection();
    EXPECT_TRUE(f.refreshed());
    EXPECT_TRUE(runMessageLoopUntil([&] { return panel.lanesView().isShowing(); }));
    ASSERT_TRUE(panel.lanesView().isShowing());
    EXPECT_EQ(panel.lanesView().getRows().size(), 4u);
    writePng(
        f.window->getContentComponent()->createComponentSnapshot(f.window->getContentComponent()->getLocalBounds()),
        outputFile("page_1427_lanes.png"));

    // A click on a row's name opens the row menu and writes nothing.
    const juce::Rectangle<int> row = panel.laneRowBounds(0, 1);
    ASSERT_FALSE(row.isEmpty());
    const std::size_t before = model.lanes.size();
    // Counted before the click, as a popup is noticed only by the count rising above this. Both
    // menus use the same number, so the first must be gone before the second is tried.
    const int windows = juce::Desktop::getInstance().getNumComponents();
    gui::simulateClick(panel.lanesView(), row.getCentre().withX(40).toFloat());
    EXPECT_TRUE(desktopGainsWindow(windows)) << "the row menu opens";
    EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus());
    EXPECT_TRUE(desktopBackTo(windows));
    {
        const std::lock_guard<ModelLock> lock(model.lock);
        EXPECT_EQ(model.lanes.size(), before);
        // Above, the pitch bend steps were set at 1 and only mod wheel steps at 2, so a pitch bend
        // lane found here would have been written by the click.
        EXPECT_FALSE(model::patternAt(*model.viewList, 2)->findAutomationLane("knobPitchBend"));
    }
    // So does the parameter list, anchored at the + ADD strip.
    panel.showParameterList();
    EXPECT_TRUE(desktopGainsWindow(windows)) << "the parameter list opens";
    EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus());
    EXPECT_TRUE(desktopBackTo(windows));
}

TEST(PageWindow, TypingIntoATextFieldPlaysNoNote) {
    WindowFixture f;
    // Declared after the fixture, so it is destroyed first, while the page it was added to still
    // exists.
    juce::TextEditor field;
    field.setBounds(40, 420, 200, 24);
    f.view->getPage().addAndMakeVisible(field);
    // The display maps the window in its own time; ask until it has.
    for (int attempt = 0; attempt < 400 && !field.hasKeyboardFocus(false); ++attempt) {
        field.grabKeyboardFocus();
        runMessageLoopUntil([&] { return field.hasKeyboardFocus(false); }, 50);
    }
    ASSERT_TRUE(field.hasKeyboardFocus(false)) << "the virtual display gave no focus";

    auto* peer = f.window->getPeer();
    ASSERT_NE(peer, nullptr);
    // Through the peer, a key goes to the focused component, so the field takes both characters.
    peer->handleKeyPress(juce::KeyPress('Z', {}, 'z'));
    peer->handleKeyPress(juce::KeyPress(juce::KeyPress::spaceKey, {}, ' '));
    EXPECT_EQ(field.getText(), "z ");
    // Handed to the page directly, the keys are still not used while the field has focus.
    EXPECT_FALSE(f.view->keyPressed(juce::KeyPress('Q', {}, 'q')));
    EXPECT_FALSE(f.view->keyPressed(juce::KeyPress(juce::KeyPress::spaceKey, {}, ' ')));
    // Declared last, the lock is released before the fixture takes the model down.
    const std::lock_guard<ModelLock> lock(f.host->app->lock);
    EXPECT_TRUE(f.host->app->heldNotes.empty());
    EXPECT_FALSE(f.host->app->transportRunning());
}

}  // namespace
}  // namespace lr8::app
