// What needs a desktop: a select's popup and the REC hint bubble.
#include <gtest/gtest.h>

#include <juce_gui_extra/juce_gui_extra.h>

#include "gui/kit/buttons/btn.h"
#include "gui/kit/rec_hint.h"
#include "gui/kit/select.h"
#include "gui/look/lyrane_light.h"
#include "gui/look/lyrane_look.h"
#include "gui/look/style_setters.h"
#include "gui/support/view_fixture.h"
#include "gui/support/x_errors.h"

namespace lr8::gui {
namespace {

// Puts a select and a REC button into a real desktop window, since a popup menu needs one. The
// select starts on id 2, so a sync to id 1 shows whether the model's id got through.
struct PopupsTest : ::testing::Test {
    PopupsTest() {
        initialiseJuceForTests();
        ignoreXErrors();
        window.setLookAndFeel(&dark);
        window.setBounds(100, 100, 300, 200);
        window.addAndMakeVisible(select);
        select.setBounds(10, 10, 120, 22);
        select.addItem("Deep", 1);
        select.addItem("Clang", 2);
        select.setSelectedId(2, juce::dontSendNotification);
        window.addAndMakeVisible(rec);
        rec.setBounds(10, 60, 60, 22);
        window.addToDesktop(juce::ComponentPeer::windowHasTitleBar);
        window.setVisible(true);
    }
    ~PopupsTest() override {
        // Open menus go first, while the select and the window they belong to still exist.
        juce::PopupMenu::dismissAllActiveMenus();
        window.removeFromDesktop();
        window.setLookAndFeel(nullptr);
    }
    // Declared first and so destroyed last, after the components that draw with it.
    LyraneLook dark;
    juce::Component window;
    Select select;
    Btn rec{"REC", ButtonTone::plain, 11};
};

TEST_F(PopupsTest, WhileThePopupIsOpenTheModelsIdWaitsAndABakedSelectTurnsLight) {
    styleBaked(select, {.size = 11.0f, .arrow = true, .fill = true});
    select.showPopup();
    EXPECT_TRUE(select.popupOpened);
    EXPECT_TRUE(select.isPopupActive());
    EXPECT_EQ(&select.getLookAndFeel(), &lightLook());
    // Even a very late time must not end the wait while the list is open, and popupClosedAt stays
    // 0 until a sync notices the close.
    select.syncSelectedId(1, 999999);
    EXPECT_EQ(select.getSelectedId(), 2) << "the list is open";
    EXPECT_EQ(select.popupClosedAt, 0u);
    select.hidePopup();
    // This sync notices the close and starts the wait at 1000, so the one at 1400, 400 ms later,
    // is the first to take the id.
    select.syncSelectedId(1, 1000);
    EXPECT_EQ(select.getSelectedId(), 2) << "just closed";
    select.syncSelectedId(1, 1400);
    EXPECT_EQ(select.getSelectedId(), 1);
    select.setLookAndFeel(nullptr);
}

// The hint is drawn on the page that holds REC, or in REC's window when no
// page holds it: never a desktop window of its own, which a desktop without a
// compositor draws on a black rectangle.
TEST_F(PopupsTest, TheRecHintIsABubbleOnThePageNotOnTheDesktop) {
    juce::Component page;
    window.addAndMakeVisible(page);
    page.setBounds(window.getLocalBounds());
    // Adding the button to the page takes it out of the window, so the page becomes its parent.
    page.addAndMakeVisible(rec);
    for (const bool marked : {true, false}) {
        SCOPED_TRACE(marked ? "on the page" : "no page: in the window");
        // The marked round runs first; clearing the page's properties then removes the mark, and
        // the hint has to fall back to the window.
        if (marked) holdRecHints(page);
        else page.getProperties().clear();
        juce::Component& holder = marked ? page : window;
        const int desktopBefore = juce::Desktop::getInstance().getNumComponents();
        const int childrenBefore = holder.getNumChildComponents();
        showRecHint(rec);
        EXPECT_EQ(juce::Desktop::getInstance().getNumComponents(), desktopBefore);
        // The bubble must be the one new child. It is fetched by the old count as its index, so a
        // wrong count ends the test here.
        ASSERT_EQ(holder.getNumChildComponents(), childrenBefore + 1);
        auto* bubble = dynamic_cast<juce::BubbleMessageComponent*>(holder.getChildComponent(childrenBefore));
        ASSERT_NE(bubble, nullptr);
        EXPECT_TRUE(bubble->isVisible());
        EXPECT_TRUE(bubble->isAlwaysOnTop());
        EXPECT_EQ(bubble->findColour(juce::BubbleComponent::backgroundColourId), juce::Colours::white);
        closeRecHints();
        // The bubble has to be gone as soon as closeRecHints returns, or the next round would
        // start with a leftover child.
        EXPECT_EQ(holder.getNumChildComponents(), childrenBefore);
    }
}

}  // namespace
}  // namespace lr8::gui
