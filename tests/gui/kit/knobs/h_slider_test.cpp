/*
 * Checks how a captioned slider divides its width, and how a value set on the inner slider reaches
 * the owner's callback and the text shown beside it.
 */
#include "gui/kit/knobs/h_slider.h"

#include <gtest/gtest.h>

#include <vector>

#include "gui/look/style_properties.h"
#include "gui/support/view_fixture.h"

namespace lr8::gui {
namespace {

TEST(HSlider, TheSliderGetsWhatTheCaptionAndValueColumnsLeave) {
    initialiseJuceForTests();
    struct Case {
        const char* caption;
        int width;
        juce::Rectangle<int> slider;
    };
    // The caption takes 70 and the value 44: 300 - 70 - 44 = 186. An empty caption gives up its
    // column. At 100 the rest would be -14, so the width stops at 0; at 50 the caption column
    // itself is cut to 50.
    const Case cases[] = {{"AMOUNT", 300, {70, 0, 186, 18}},
                          {"", 300, {0, 0, 256, 18}},
                          {"AMOUNT", 100, {70, 0, 0, 18}},
                          {"AMOUNT", 50, {50, 0, 0, 18}}};
    for (const Case& c : cases) {
        HSlider slider(c.caption, 0, 100, 1, nullptr, nullptr);
        slider.setBounds(0, 0, c.width, 18);
        EXPECT_EQ(slider.slider.getBounds(), c.slider) << c.caption << " " << c.width;
    }
}

TEST(HSlider, ChangesReachTheOwnerAndTheValueShowsRoundedUnlessFormatted) {
    initialiseJuceForTests();
    std::vector<double> changes;
    HSlider plain(
        "AMOUNT", 0, 100, 0, [&](double v) { changes.push_back(v); }, nullptr);
    EXPECT_TRUE(plain.slider.getProperties().contains(StyleProperty::fill));
    // The synchronous notification runs the callback before setValue returns, so the next lines
    // can check its effects without a message loop.
    plain.slider.setValue(35.6, juce::sendNotificationSync);
    EXPECT_EQ(changes, std::vector<double>{35.6});
    EXPECT_EQ(plain.valueText(), "36");
    HSlider formatted("DENSITY", 0, 1, 0, nullptr, [](double v) { return juce::String(v, 2); });
    formatted.slider.setValue(0.25, juce::sendNotificationSync);
    EXPECT_EQ(formatted.valueText(), "0.25");
}

}  // namespace
}  // namespace lr8::gui
