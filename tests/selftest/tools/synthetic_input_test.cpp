/*
 * Sends made-up clicks, drags and keys to components and compares what their handlers receive with
 * lists written out by hand. Mouse events pass through Listener, whose handlers all end in record,
 * which keeps the comparable part in heard and the time stamps apart in times. Key events go to a
 * small view that notes presses and releases separately, since a held key is let go by a call of
 * its own.
 */
#include "selftest/tools/synthetic_input.h"

#include <gtest/gtest.h>

#include <vector>

#include "gui/support/view_fixture.h"

namespace lr8::gui {
namespace {

// What a component's mouse handlers were given, in order.
struct Heard {
    char kind;  // 'd' down, 'D' double click, 'm' drag, 'u' up
    juce::Point<float> position;
    juce::Point<float> downPosition;
    bool left;
    bool right;
    int clicks;
    bool dragged;

    // Compares all fields, the float positions exactly. The positions used in these tests are
    // whole or half numbers, which a float holds without rounding.
    bool operator==(const Heard&) const = default;
};

struct Listener : juce::Component {
    // Checks what must be the same for all events on the spot, and stores what differs from one to
    // the next for the test to compare.
    void record(char kind, const juce::MouseEvent& e) {
        heard.push_back({kind, e.position, e.mouseDownPosition, e.mods.isLeftButtonDown(), e.mods.isRightButtonDown(),
                         e.getNumberOfClicks(), e.mouseWasDraggedSinceMouseDown()});
        EXPECT_EQ(e.eventComponent, this);
        EXPECT_EQ(e.originalComponent, this);
        EXPECT_EQ(e.pressure, 1.0f);
        times.push_back(e.eventTime.toMilliseconds());
    }
    void mouseDown(const juce::MouseEvent& e) override { record('d', e); }
    void mouseDoubleClick(const juce::MouseEvent& e) override { record('D', e); }
    void mouseDrag(const juce::MouseEvent& e) override { record('m', e); }
    void mouseUp(const juce::MouseEvent& e) override { record('u', e); }
    std::vector<Heard> heard;
    std::vector<juce::int64> times;
};

// target is declared after parent and so is destroyed first, while the parent it is attached to
// still exists.
struct SyntheticInputTest : ::testing::Test {
    SyntheticInputTest() {
        initialiseJuceForTests();
        target.setBounds(0, 0, 200, 100);
        parent.addAndMakeVisible(target);
    }
    juce::Component parent;
    Listener target;
};

TEST_F(SyntheticInputTest, ClicksCarryTheirButtonOnThePressOnlyAndCountTwoForADoubleClick) {
    struct Case {
        bool right;
        bool doubleClick;
        std::vector<Heard> expected;
    };
    // The half pixel shows that a position reaches the handlers without being rounded.
    const juce::Point<float> p(12.5f, 7);
    // The release reports no button held and a click count of 1, even after a double click whose
    // press and double-click events both carry 2.
    const Case cases[] = {
        {false, false, {{'d', p, p, true, false, 1, false}, {'u', p, p, false, false, 1, false}}},
        {true, false, {{'d', p, p, false, true, 1, false}, {'u', p, p, false, false, 1, false}}},
        {false,
         true,
         {{'d', p, p, true, false, 2, false}, {'D', p, p, true, false, 2, false}, {'u', p, p, false, false, 1, false}}},
    };
    for (const Case& c : cases) {
        // The target is shared by the cases, so the events of the one before would otherwise stand
        // at the front of the list.
        target.heard.clear();
        simulateClick(target, p, c.right, c.doubleClick);
        EXPECT_EQ(target.heard, c.expected) << "right " << c.right << " double " << c.doubleClick;
    }
}

TEST_F(SyntheticInputTest, ADragGoesInFourEvenStepsAndReleasesAtItsEnd) {
    simulateDrag(target, {0, 0}, {100, 40});
    const juce::Point<float> o(0, 0);
    // Step k of 4 lies at k/4 of the way: the first at (25, 10), the third at (75, 30). The last
    // move and the release share the end point, while the down position stays at the start
    // throughout.
    const std::vector<Heard> expected = {
        {'d', o, o, true, false, 1, false},        {'m', {25, 10}, o, true, false, 1, true},
        {'m', {50, 20}, o, true, false, 1, true},  {'m', {75, 30}, o, true, false, 1, true},
        {'m', {100, 40}, o, true, false, 1, true}, {'u', {100, 40}, o, false, false, 1, true},
    };
    EXPECT_EQ(target.heard, expected);
    for (const juce::int64 t : target.times) EXPECT_EQ(t, target.times.front()) << "one time stamp per gesture";
}

TEST_F(SyntheticInputTest, OnlyTheTargetHearsTheEvents) {
    Listener child;
    target.addAndMakeVisible(child);
    // The child covers the whole target, so a click routed by position would land on the child
    // instead.
    child.setBounds(target.getLocalBounds());
    simulateClick(target, {5, 5});
    EXPECT_TRUE(child.heard.empty());
    EXPECT_EQ(target.heard.size(), 2u);
}

TEST_F(SyntheticInputTest, KeysGoToTheViewAsTheSelfTestPressesThem) {
    struct KeyView : juce::Component {
        bool keyPressed(const juce::KeyPress& key) override {
            keys.push_back(key);
            return true;
        }
        bool keyStateChanged(bool isKeyDown) override {
            // Stored inverted: true stands for a call that says no key is down any more.
            released.push_back(!isKeyDown);
            return false;
        }
        std::vector<juce::KeyPress> keys;
        std::vector<bool> released;
    } view;
    holdLetterKey(view, 'z');
    EXPECT_TRUE(view.released.empty()) << "held until the view hears no key is down";
    letGoOfKeys(view);
    pressEscapeKey(view);
    ASSERT_EQ(view.keys.size(), 2u);
    EXPECT_EQ(view.keys[0], juce::KeyPress('z', juce::ModifierKeys(), 'z'));
    // Checked on its own because KeyPress equality also accepts a text character of 0 on either
    // side.
    EXPECT_EQ(view.keys[0].getTextCharacter(), 'z');
    EXPECT_EQ(view.keys[1].getKeyCode(), 27);
    EXPECT_EQ(view.keys[1].getTextCharacter(), 0);
    // A single entry, so neither holding the letter nor pressing Escape reported a change of key
    // state.
    EXPECT_EQ(view.released, std::vector<bool>{true});
}

}  // namespace
}  // namespace lr8::gui
