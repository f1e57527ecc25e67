/*
 * Pins down the arithmetic and the drawing of the meters with plain values, without a session or a
 * window. Colour, width and fall-off are each tested alone, then one bar is painted into an image
 * and its pixels are read back.
 */
#include "gui/panels/top_bar/level_meters.h"

#include <gtest/gtest.h>

namespace lr8::gui {
namespace {

TEST(LevelMeters, ColoursChangeAboveTheirThresholds) {
    struct Case {
        float value;
        juce::uint32 level, load;
    };
    // The limits are exclusive: level changes colour above 0.7 and above 1.0, load above 0.6 and
    // above 0.85. A value exactly on a limit keeps the lower colour.
    const Case cases[] = {
        {0.5f, 0xff7ecb6f, 0xffe17a3d}, {0.6f, 0xff7ecb6f, 0xffe17a3d}, {0.61f, 0xff7ecb6f, 0xffdfc24c},
        {0.7f, 0xff7ecb6f, 0xffdfc24c}, {0.71f, 0xffdfc24c, 0xffdfc24c}, {0.85f, 0xffdfc24c, 0xffdfc24c},
        {0.86f, 0xffdfc24c, 0xffe2574c}, {1.0f, 0xffdfc24c, 0xffe2574c}, {1.01f, 0xffe2574c, 0xffe2574c},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(levelColour(c.value).getARGB(), c.level) << c.value;
        EXPECT_EQ(loadColour(c.value).getARGB(), c.load) << c.value;
    }
}

TEST(LevelMeters, WidthsRunTo1Point2AndTheValuesFallTickByTick) {
    // Full level is 74 of the 80 pixels. So 1.1 gives 81.4, rounded to 81, and 2.0 is held at 1.2,
    // giving 88.8, rounded to 89.
    EXPECT_EQ(meterPixels(80, 0.5f), 37);
    EXPECT_EQ(meterPixels(80, 1.0f), 74);
    EXPECT_EQ(meterPixels(80, 1.1f), 81) << "an overload still moves the stored width";
    EXPECT_EQ(meterPixels(80, 2.0f), 89);
    EXPECT_EQ(meterPixels(80, -1.0f), 0);

    MeterValues m;
    m.step(1.0f, 0.5f);
    EXPECT_FLOAT_EQ(m.level, 1.0f);
    EXPECT_FLOAT_EQ(m.hold, 1.0f);
    EXPECT_FLOAT_EQ(m.load, 0.5f);
    m.step(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(m.level, 0.85f);
    EXPECT_FLOAT_EQ(m.hold, 0.99f) << "the hold line falls slower than the level";
    EXPECT_FLOAT_EQ(m.load, 0.45f);
}

TEST(LevelMeters, TheBarNeverGrowsPastTheMeter) {
    juce::Image image(juce::Image::ARGB, 100, 30, true);
    {
        // The Graphics ends with this block, so drawing is over before the pixels are read.
        juce::Graphics g(image);
        paintMeter(g, {10.5f, 2.5f, 80, 20}, 1.2f, levelColour(1.2f), -1.0f);
    }
    EXPECT_GT(image.getPixelAt(50, 12).getAlpha(), 200);
    EXPECT_EQ(image.getPixelAt(50, 12).getRed(), 0xe2);
    EXPECT_EQ(image.getPixelAt(90, 12).getAlpha(), 0) << "right of the inner area";
}

}  // namespace
}  // namespace lr8::gui
