// Btn, LampSwitch, VTab and Stepper: what they are named, how they react to a
// click and what they paint.
#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include "gui/kit/buttons/btn.h"
#include "gui/kit/buttons/lamp_switch.h"
#include "gui/kit/knobs/stepper.h"
#include "gui/kit/buttons/v_tab.h"
#include "gui/look/palette.h"
#include "gui/look/style_properties.h"
#include "gui/support/look_render.h"
#include "gui/support/view_fixture.h"
#include "selftest/tools/synthetic_input.h"

namespace lr8::gui {
namespace {

// Give the component its bounds first, because the image takes its size from them. The image
// starts out transparent, so an alpha of 0 in a test means that the component painted nothing at
// that pixel.
juce::Image paintOf(juce::Component& component) {
    juce::Image image(juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g(image);
    component.paintEntireComponent(g, true);
    return image;
}

// The bounds of the white pixels: the text of a tab.
juce::Rectangle<int> whiteArea(const juce::Image& image) {
    // Grows from the first near-white pixel to cover the others, and stays empty when nothing was
    // painted in white, which callers must check before they compare its sides.
    juce::Rectangle<int> area;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (nearColour(image.getPixelAt(x, y), juce::Colours::white, 40))
                area = area.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1) : area.getUnion({x, y, 1, 1});
    return area;
}

// A plain button's tone is named, never a number.
static_assert(!std::is_constructible_v<Btn, const char*, int, float>);

// JUCE has to be up before a test body builds its first component, so the fixture's constructor
// starts it.
struct ButtonsTest : ::testing::Test {
    ButtonsTest() { initialiseJuceForTests(); }
};

TEST_F(ButtonsTest, ABtnIsNamedAfterItsTextAndAClickNeitherTogglesItNorTakesFocus) {
    Btn button("Accept Build", ButtonTone::warning, 10.5f);
    EXPECT_EQ(button.getName(), "Accept Build");
    EXPECT_EQ(button.getButtonText(), "Accept Build");
    // The tone travels as a plain number in the component's properties, so renumbering the tones
    // breaks this line as well as the code that reads the property.
    EXPECT_EQ(static_cast<int>(button.getProperties()[StyleProperty::tone]), 3);
    EXPECT_EQ(static_cast<float>(button.getProperties()[StyleProperty::fontSize]), 10.5f);
    const Btn painted("PLAY");  // its owner gives it a painter style: no tone or size to ignore
    EXPECT_FALSE(painted.getProperties().contains(StyleProperty::tone));
    EXPECT_FALSE(painted.getProperties().contains(StyleProperty::fontSize));
    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    button.setBounds(0, 0, 80, 20);
    button.setVisible(true);  // a button counts a release as a click only over a visible self
    simulateClick(button, {40, 10});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button.getToggleState());
    EXPECT_FALSE(button.getWantsKeyboardFocus());
}

TEST_F(ButtonsTest, AStepperStepsDownAndUpAndItsCompactButtonsBecomeHitAreas) {
    std::vector<int> steps;
    Stepper stepper("NOTE OFFSET", [&](int step) { steps.push_back(step); });
    stepper.setBounds(0, 0, 100, 40);
    // The buttons are 22 wide and stand at the two ends, below a strip of 14 pixels: 40 - 14
    // leaves 26 for their height, and 100 - 22 puts plus at 78.
    EXPECT_EQ(stepper.minus.getBounds(), juce::Rectangle<int>(0, 14, 22, 26));
    EXPECT_EQ(stepper.plus.getBounds(), juce::Rectangle<int>(78, 14, 22, 26));
    simulateClick(stepper.minus, {5, 5});
    simulateClick(stepper.plus, {5, 5});
    EXPECT_EQ(steps, (std::vector<int>{-1, 1}));
    stepper.place({22, 0, 56, 22}, {0, 0, 22, 22}, {78, 0, 22, 22});
    // The new size would move plus to x = 98 and y = 14 under the default layout. Staying at 78, 0
    // shows that resizing no longer overrides the rectangles given to place.
    stepper.setBounds(0, 0, 120, 30);
    EXPECT_EQ(stepper.plus.getBounds(), juce::Rectangle<int>(78, 0, 22, 22)) << "compact layout is kept";
    EXPECT_TRUE(stepper.minus.getProperties().contains(StyleProperty::hit));
}

TEST_F(ButtonsTest, ALampIsAnAccentDotWhenOnAndARingWhenOff) {
    LampSwitch lamp;
    lamp.setBounds(0, 0, 21, 21);
    EXPECT_EQ(lamp.getName(), "");
    const juce::Image off = paintOf(lamp);
    EXPECT_EQ(off.getPixelAt(10, 10).getAlpha(), 0);
    // Five pixels above the centre, where the ring passes. Its alpha is only required to exceed
    // 100, so the colour is made opaque before it is compared with the palette.
    const juce::Colour ring = off.getPixelAt(10, 5);
    EXPECT_GT(ring.getAlpha(), 100);
    EXPECT_TRUE(nearColour(ring.withAlpha(1.0f), lightPalette()[25], 3)) << argbText(ring);
    lamp.setToggleState(true, juce::dontSendNotification);
    EXPECT_EQ(paintOf(lamp).getPixelAt(10, 10), lightPalette()[7]);
    lamp.setEnabled(false);
    // Disabled, the dot and the halo beneath it are each at half strength: 0.5 + 0.5 * 0.5 = 0.75.
    EXPECT_NEAR(paintOf(lamp).getPixelAt(10, 10).getFloatAlpha(), 0.75f, 0.01f) << "half a dot over half a halo";
}

TEST_F(ButtonsTest, ATabTallerThanWideReadsDownwardsAndASquareOneAcross) {
    struct Case {
        int width;
        int height;
        bool textTallerThanWide;
    };
    // The square case fixes the boundary: with equal sides the text still runs across, so only a
    // height greater than the width turns it.
    for (const Case& c : {Case{22, 120, true}, Case{60, 60, false}, Case{120, 22, false}}) {
        VTab tab("TWIST");
        tab.setBounds(0, 0, c.width, c.height);
        const juce::Rectangle<int> text = whiteArea(paintOf(tab));
        // Without this check an unpainted tab would pass the two cases that run across, since 0 >
        // 0 is false.
        ASSERT_FALSE(text.isEmpty()) << c.width << "x" << c.height;
        EXPECT_EQ(text.getHeight() > text.getWidth(), c.textTallerThanWide) << c.width << "x" << c.height;
    }
}

}  // namespace
}  // namespace lr8::gui
