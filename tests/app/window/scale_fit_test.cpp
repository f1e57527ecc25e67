#include "app/window/scale_fit.h"

#include <gtest/gtest.h>

namespace lr8::app {
namespace {

TEST(ScaleFit, TheViewScalesToTheUsableWidthAndFillsTheHeight) {
    const juce::BorderSize<int> titleBar(28, 0, 0, 0);
    struct Case {
        int areaWidth, areaHeight, viewWidth;
        double scale;
        int height;
    };
    const Case cases[] = {
        {1366, 728, 917, 1.0, 700},                    // wide enough: never scaled up
        {800, 728, 917, 800.0 / 917.0, 802},           // floor(700 / 0.8724)
        {300, 600, 917, 0.4, 1080},                    // scale floor 0.4, height cap 1080
        {1920, 500, 1427, 1.0, 600},                   // height floor 600
        {2560, 1440, 1427, 1.0, 1080},
    };
    for (const Case& c : cases) {
        const ScaleFit fit = fitViewToArea({0, 0, c.areaWidth, c.areaHeight}, titleBar, c.viewWidth);
        EXPECT_DOUBLE_EQ(fit.scale, c.scale) << c.areaWidth;
        EXPECT_EQ(fit.viewHeight, c.height) << c.areaWidth;
    }
    // Frame borders on the sides narrow the usable width.
    EXPECT_DOUBLE_EQ(fitViewToArea({0, 0, 917, 800}, {28, 10, 0, 10}, 917).scale, 897.0 / 917.0);
}

TEST(ScaleFit, TheWindowIsKeptInsideTheUserArea) {
    const juce::Rectangle<int> area(0, 24, 800, 600);
    struct Case {
        juce::Rectangle<int> window, kept;
    };
    const Case cases[] = {
        {{100, 100, 300, 200}, {100, 100, 300, 200}},
        {{-50, 0, 300, 200}, {0, 24, 300, 200}},
        {{700, 500, 300, 200}, {500, 424, 300, 200}},
        {{-10, -10, 1000, 900}, {0, 24, 800, 600}},  // larger than the display: cut
    };
    for (const Case& c : cases) EXPECT_EQ(keepInside(c.window, area), c.kept) << c.window.toString();
}

}  // namespace
}  // namespace lr8::app
