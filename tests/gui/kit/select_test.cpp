/*
 * Checks when a select takes over the model's id and when it calls onSelect. No popup is really
 * opened: the tests set popupOpened themselves and pass the clock to syncSelectedId, so the wait
 * after a close runs without a window or real time.
 */
#include "gui/kit/select.h"

#include <gtest/gtest.h>

#include <vector>

#include "gui/support/view_fixture.h"

namespace lr8::gui {
namespace {

struct SelectTest : ::testing::Test {
    SelectTest() {
        initialiseJuceForTests();
        select.addItem("Deep", 1);
        select.addItem("Clang", 2);
        select.onSelect = [this](int id) { chosen.push_back(id); };
    }
    Select select;
    std::vector<int> chosen;
};

TEST_F(SelectTest, TheModelWaitsUntilFourHundredMsAfterAPopupClosedWithoutAChoice) {
    struct Case {
        juce::uint32 sinceClose;
        int shown;
    };
    // 399 and 400 sit on either side of the limit: at 399 ms the user's id 2 stays, at 400 the
    // model's id 1 is taken.
    const Case cases[] = {{0, 2}, {399, 2}, {400, 1}, {5000, 1}};
    for (const Case& c : cases) {
        select.setSelectedId(2, juce::dontSendNotification);  // what the user sees
        select.popupOpened = true;
        // 0 stands for a close not yet noticed, so the clock below starts at a value other than 0.
        select.popupClosedAt = 0;
        const juce::uint32 closeNoticed = 10000;
        select.syncSelectedId(1, closeNoticed);  // the first call notices the close
        select.syncSelectedId(1, closeNoticed + c.sinceClose);
        EXPECT_EQ(select.getSelectedId(), c.shown) << c.sinceClose << " ms after the close";
        // The flag drops in the same call that takes the model's id.
        EXPECT_EQ(select.popupOpened, c.shown == 2) << c.sinceClose;
    }
    EXPECT_TRUE(chosen.empty()) << "the model's id is shown without notification";
}

TEST_F(SelectTest, WithoutAPopupTheModelsIdIsShownAtOnce) {
    select.syncSelectedId(2);
    EXPECT_EQ(select.getSelectedId(), 2);
    select.syncSelectedId(0);
    EXPECT_EQ(select.getSelectedId(), 0);
    EXPECT_TRUE(chosen.empty());
}

TEST_F(SelectTest, AChoiceCallsOnSelectAndEndsThePopupButIdZeroCallsNothing) {
    select.popupOpened = true;
    select.setSelectedId(2, juce::sendNotificationSync);
    EXPECT_EQ(chosen, std::vector<int>{2});
    EXPECT_FALSE(select.popupOpened);
    // Id 0 clears a JUCE combo box, which is no choice to report.
    select.setSelectedId(0, juce::sendNotificationSync);
    EXPECT_EQ(chosen, std::vector<int>{2});
}

}  // namespace
}  // namespace lr8::gui
