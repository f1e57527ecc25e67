/*
 * Checks a captioned knob through its public fields and its inner slider: the value at half
 * travel, the double-click reset, the sync from an owner, the tooltip and the slider's place. No
 * knob is shared between tests, and those that use the mouse or check the layout give it bounds
 * first, because the slider is placed from them. Recorded or counted callbacks tell silent changes
 * from reported ones.
 */
#include "gui/kit/knobs/plain_knob.h"

#include <gtest/gtest.h>

#include <vector>

#include "gui/look/style_properties.h"
#include "gui/support/view_fixture.h"
#include "selftest/tools/synthetic_input.h"

namespace lr8::gui {
namespace {

struct PlainKnobTest : ::testing::Test {
    PlainKnobTest() { initialiseJuceForTests(); }
};

TEST_F(PlainKnobTest, ALogKnobHasTheGeometricMiddleAtHalfTravelOnlyWhenItsMinimumIsAboveZero) {
    struct Case {
        double min;
        double max;
        bool log;
        double middle;
    };
    // The log middle is the square root of min times max, sqrt(20 * 20000) = 632.456, and the
    // linear one is (20 + 20000) / 2 = 10010. A minimum of 0 has no logarithm, so the last case
    // expects the linear 10000 although log is true.
    const Case cases[] = {{20, 20000, true, 632.456}, {20, 20000, false, 10010}, {0, 20000, true, 10000}};
    for (const Case& c : cases) {
        PlainKnob knob("FREQ", c.min, c.max, c.min, nullptr, nullptr, c.log);
        EXPECT_NEAR(knob.slider.proportionOfLengthToValue(0.5), c.middle, 0.01) << c.min << " log " << c.log;
    }
}

TEST_F(PlainKnobTest, AnyRangeAcrossZeroIsBipolar) {
    EXPECT_TRUE(
        PlainKnob("X", -1, 2, 0, nullptr, nullptr, false).slider.getProperties().contains(StyleProperty::bipolar));
    EXPECT_FALSE(
        PlainKnob("X", 0, 2, 0, nullptr, nullptr, false).slider.getProperties().contains(StyleProperty::bipolar));
}

TEST_F(PlainKnobTest, DoubleClickReturnsToTheStartValueNotTheMinimum) {
    std::vector<double> changes;
    // The start value 3 differs from the minimum 0, so the two possible reset targets can be told
    // apart. The last recorded change must be 3 as well: a silent reset would leave the 8 there.
    PlainKnob knob(
        "X", 0, 10, 3, [&](double v) { changes.push_back(v); }, nullptr, false);
    knob.setBounds(0, 0, 56, 55);
    knob.slider.setValue(8, juce::sendNotificationSync);
    simulateClick(knob.slider, knob.slider.getLocalBounds().getCentre().toFloat(), false, true);
    EXPECT_EQ(knob.slider.getValue(), 3);
    EXPECT_EQ(changes.back(), 3);
}

TEST_F(PlainKnobTest, SyncMovesTheKnobSilentlyExceptWhileItIsHeld) {
    int changes = 0;
    PlainKnob knob(
        "LEVEL", 0, 1, 0, [&](double) { ++changes; }, [](double v) { return juce::String(v * 100) + " %"; }, false);
    knob.setBounds(0, 0, 56, 55);
    knob.hint = "output level";
    knob.setCap(KnobCap::midDrums);
    knob.syncValue(0.5);
    EXPECT_EQ(knob.slider.getValue(), 0.5);
    EXPECT_EQ(knob.slider.getTooltip(), "LEVEL  50 %\noutput level");
    // (56 - 40) / 2 = 8 centres the slider, 55 - 40 = 15 sets it on the bottom edge, and capX 20
    // is half its width.
    EXPECT_EQ(knob.slider.getBounds(), juce::Rectangle<int>(8, 15, 40, 40));
    EXPECT_EQ(static_cast<float>(knob.slider.getProperties()[StyleProperty::capX]), 20.0f);

    const juce::Time now = juce::Time::getCurrentTime();
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    // Down and up share one point, so no drag changes the value in between and only the hold can
    // stop the sync.
    knob.slider.mouseDown(syntheticMouseEvent(knob.slider, {20, 20}, left, {20, 20}, now, 1, false));
    knob.syncValue(0.9);
    EXPECT_EQ(knob.slider.getValue(), 0.5);
    knob.slider.mouseUp(syntheticMouseEvent(knob.slider, {20, 20}, {}, {20, 20}, now, 1, false));
    knob.syncValue(0.9);
    EXPECT_EQ(knob.slider.getValue(), 0.9);
    EXPECT_EQ(changes, 0) << "syncing never calls the owner back";
}

TEST_F(PlainKnobTest, ACapKnobNamesItselfInItsTooltipBeforeItsValueEverChanges) {
    PlainKnob knob("ERA", 0, 1, 0.5, nullptr, [](double v) { return juce::String(v * 100) + " %"; }, false);
    knob.hint = "older to newer";
    knob.setCap(KnobCap::midDrums);
    EXPECT_EQ(knob.slider.getTooltip(), "ERA  50 %\nolder to newer");
    knob.syncValue(0.5);
    EXPECT_EQ(knob.slider.getTooltip(), "ERA  50 %\nolder to newer") << "a sync to the start value keeps it";
}

TEST_F(PlainKnobTest, AFixedSizeKnobSitsCentredAtTheTopWithItsCaptionsBelow) {
    PlainKnob knob("TUNE", -24, 24, 0, nullptr, nullptr, false);
    knob.dialSize = 32;
    knob.setBounds(0, 0, 56, 55);
    EXPECT_EQ(knob.slider.getBounds(), juce::Rectangle<int>(12, 0, 32, 32));
    // The bounds stay the same, so JUCE would not call resized() by itself. With 0 the slider
    // takes the full width and leaves 11 px above and below: 55 - 2 * 11 = 33.
    knob.dialSize = 0;
    knob.resized();
    EXPECT_EQ(knob.slider.getBounds(), juce::Rectangle<int>(0, 11, 56, 33));
}

}  // namespace
}  // namespace lr8::gui
