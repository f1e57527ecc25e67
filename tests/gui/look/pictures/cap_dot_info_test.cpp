/*
 * Paints a small synthetic cap in memory and checks what the dot finder and the opaque-area
 * measure read from its pixels, then runs the finder over the program's own cap pictures. The
 * synthetic caps fix the limits with exact pixel counts; the real pictures then show that those
 * limits suit the artwork.
 */
#include "gui/look/pictures/cap_dot_info.h"

#include <gtest/gtest.h>

#include "gui/look/pictures/knob_pictures.h"
#include "gui/look/pictures/opaque_area.h"
#include "gui/support/view_fixture.h"

namespace lr8::gui {
namespace {

const juce::Colour kCapGrey{0xffc8c4bc};
const juce::Colour kDotColour{0xff302c28};

// A light 60 x 60 cap on a transparent margin with a dark patch drawn on it.
juce::Image capWith(juce::Rectangle<int> darkPatch) {
    // The final true clears the pixels to transparent, so the 4 pixel margin has alpha 0 and stays
    // outside the opaque area.
    juce::Image image(juce::Image::ARGB, 60, 60, true);
    juce::Graphics g(image);
    g.setColour(kCapGrey);
    g.fillRect(4, 4, 52, 52);
    g.setColour(kDotColour);
    g.fillRect(darkPatch);
    return image;
}

struct CapDotInfoTest : ::testing::Test {
    CapDotInfoTest() { initialiseJuceForTests(); }
};

TEST_F(CapDotInfoTest, FindsASmallDarkDotAndPaintsItOut) {
    const juce::Image cap = capWith({28, 10, 5, 5});
    const CapDotInfo& dot = capDotInfo(cap);
    ASSERT_TRUE(dot.found);
    EXPECT_FLOAT_EQ(dot.dotX, 30.5f);  // the mean of columns 28..32, plus half a pixel
    EXPECT_FLOAT_EQ(dot.dotY, 12.5f);
    // The radius is that of a circle with the patch's area: 5 x 5 = 25 pixels give sqrt(25 / pi),
    // about 2.82.
    EXPECT_NEAR(dot.dotRadius, std::sqrt(25 / juce::MathConstants<double>::pi), 1e-6);
    EXPECT_EQ(dot.dotColour, kDotColour);
    EXPECT_EQ(dot.cleanImage.getPixelAt(30, 12), kCapGrey) << "the dot is gone from the clean copy";
    // juce::Image handles share their pixels when copied, so painting the dot out without a deep
    // copy would show up here.
    EXPECT_EQ(cap.getPixelAt(30, 12), kDotColour) << "the picture itself is untouched";
    EXPECT_EQ(&capDotInfo(cap), &dot) << "worked out once per picture";
}

TEST_F(CapDotInfoTest, NoDotWhenTheDarkAreaIsWideOrTiny) {
    struct Case {
        const char* name;
        juce::Rectangle<int> patch;
    };
    const Case cases[] = {
        {"as wide as a third", {20, 10, 21, 3}},  // spans 20 columns: 60 / 3
        {"six pixels", {28, 10, 3, 2}},
        {"no dark pixel", {}},
    };
    for (const Case& c : cases) {
        const juce::Image cap = capWith(c.patch);
        const CapDotInfo& dot = capDotInfo(cap);
        EXPECT_FALSE(dot.found) << c.name;
        if (!c.patch.isEmpty()) {
            // A rejected patch has to stay in the clean image, otherwise artwork that is no dot
            // would be wiped.
            EXPECT_EQ(dot.cleanImage.getPixelAt(c.patch.getX(), c.patch.getY()), kDotColour) << c.name;
        }
    }
    EXPECT_TRUE(capDotInfo(capWith({20, 10, 20, 3})).found) << "19 columns apart is less than a third";
}

TEST_F(CapDotInfoTest, EveryCapPictureHasItsDot) {
    for (int kind = 1; kind <= 6; ++kind) {
        ASSERT_TRUE(capPicture(kind).isValid()) << kind;
        EXPECT_TRUE(capDotInfo(capPicture(kind)).found) << kind;
    }
    EXPECT_FALSE(capPicture(0).isValid());
    EXPECT_FALSE(capPicture(7).isValid());
}

TEST_F(CapDotInfoTest, OpaqueAreaBoundsThePixelsAboveAlpha160) {
    EXPECT_EQ(opaqueArea(capWith({})), juce::Rectangle<int>(4, 4, 52, 52));
    juce::Image faint(juce::Image::ARGB, 10, 8, true);
    // Alpha is exactly 160 in each pixel, which does not count as above the limit. The cast picks
    // the 0 to 255 overload of withAlpha; the float one takes 0 to 1.
    faint.clear(faint.getBounds(), juce::Colours::white.withAlpha(static_cast<juce::uint8>(160)));
    EXPECT_EQ(opaqueArea(faint), juce::Rectangle<int>(0, 0, 10, 8)) << "none above 160: the whole picture";
    EXPECT_EQ(opaqueArea(juce::Image()), juce::Rectangle<int>());
}

}  // namespace
}  // namespace lr8::gui
