#include "gui/look/painters/slider_painter.h"

#include <gtest/gtest.h>

#include "gui/look/palette.h"
#include "gui/support/look_render.h"
#include "gui/support/view_fixture.h"

namespace lr8::gui {
namespace {

TEST(SliderPainter, TheThumbPictureSitsBetweenTheInsetsOrOnAVerticalSlidersPosition) {
    struct Case {
        bool vertical;
        double proportion;
        juce::Point<float> centre;
        float diameter;
    };
    const Case cases[] = {{false, 0, {10, 6}, 13.5f},
                          {false, 1, {90, 6}, 13.5f},
                          {false, 0.5, {50, 6}, 13.5f},
                          {true, 0.3, {50, 33}, 20}};
    for (const Case& c : cases) {
        const ThumbPlace place = thumbPlace(c.vertical, {100, 20}, 33, c.proportion, 10, 4);
        EXPECT_EQ(place.centre, c.centre) << c.vertical << " " << c.proportion;
        EXPECT_EQ(place.diameter, c.diameter);
    }
}

TEST(SliderPainter, ATrackSliderFillsUpToItsThumb) {
    initialiseJuceForTests();
    const juce::Colour thumb = Palette::accent;
    struct Case {
        bool fill;
        bool enabled;
        juce::Colour beforeThumb;
        juce::Colour thumbColour;
    };
    const Case cases[] = {{true, true, Palette::track.overlaidWith(thumb.withAlpha(0.6f)), thumb},
                          {false, true, Palette::track, thumb},
                          {false, false, Palette::track, Palette::faint}};
    for (const Case& c : cases) {
        juce::Image image(juce::Image::ARGB, 100, 20, true);
        {
            juce::Graphics g(image);
            paintTrackSlider(g, {{0, 0, 100, 20}, 60, false, c.enabled}, c.fill, thumb);
        }
        EXPECT_TRUE(nearColour(image.getPixelAt(30, 10), c.beforeThumb, 1)) << argbText(image.getPixelAt(30, 10));
        EXPECT_EQ(image.getPixelAt(80, 10), Palette::track);
        EXPECT_EQ(image.getPixelAt(60, 10), c.thumbColour) << c.enabled;
        EXPECT_EQ(image.getPixelAt(80, 3), juce::Colours::transparentBlack);
    }
}

TEST(SliderPainter, WithoutAPictureTheThumbIsTwoDiscsOverAShadow) {
    initialiseJuceForTests();
    juce::Image image(juce::Image::ARGB, 40, 40, true);
    {
        juce::Graphics g(image);
        paintSliderThumb(g, {20, 20}, 20, juce::Image());
    }
    EXPECT_EQ(image.getPixelAt(20, 20), lightPalette()[14]);
    EXPECT_EQ(image.getPixelAt(12, 20), lightPalette()[7]);
    EXPECT_GT(image.getPixelAt(20, 30).getAlpha(), 0) << "shadow below";
    EXPECT_EQ(image.getPixelAt(20, 2).getAlpha(), 0);
}

}  // namespace
}  // namespace lr8::gui
