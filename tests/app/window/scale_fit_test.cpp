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
        {1366, 728, 917, 1.0, 700},           // wide enough: never scaled up
        {800, 728, 917, 800.0 / 917.0, 802},  // floor(700 / 0.8724)
        {300, 600, 917, 0.4, 1080},           // scale floor 0.4, height cap 1080
        {1920, 500, 1427, 1.0, 600},          // height floor 600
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

// The window manager gives the content area a size of its own: the view stays
// whole at the largest scale that fits, never above the fit's, centred.
TEST(ScaleFit, AViewInAnAreaItWasNotFittedToStaysWholeAndCentred) {
    struct Case {
        const char* what;
        juce::Point<int> area, view;
        double chosen;
        double scale;
        juce::Point<int> offset;
    };
    const Case cases[] = {
        {"the fit's own size", {917, 1052}, {917, 1052}, 1.0, 1.0, {0, 0}},
        {"the fit's size rounded", {800, 918}, {917, 1052}, 800.0 / 917.0, 800.0 / 917.0, {0, 0}},
        {"wider: margins left and right", {1500, 1052}, {917, 1052}, 1.0, 1.0, {292, 0}},
        {"larger: never scaled above the fit", {1900, 1070}, {917, 1052}, 1.0, 1.0, {492, 9}},
        {"narrower", {700, 1052}, {917, 1052}, 1.0, 700.0 / 917.0, {0, 124}},
        {"lower", {917, 526}, {917, 1052}, 1.0, 0.5, {229, 0}},
        {"wide and low", {1800, 400}, {917, 1052}, 1.0, 400.0 / 1052.0, {726, 0}},
        {"the automation panel shown in a window kept narrow",
         {917, 1052},
         {1427, 1052},
         1.0,
         917.0 / 1427.0,
         {0, 188}},
        {"no area (minimised)", {0, 0}, {917, 1052}, 1.0, 1.0, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ViewPlace place = placeViewInArea(c.area, c.view, c.chosen);
        EXPECT_DOUBLE_EQ(place.scale, c.scale);
        EXPECT_EQ(place.offset, c.offset);
        if (c.area.x > 0) {
            // Whole: nothing of the scaled view outside the area.
            EXPECT_LE(place.offset.x + c.view.x * place.scale, c.area.x + 0.5);
            EXPECT_LE(place.offset.y + c.view.y * place.scale, c.area.y + 0.5);
        }
    }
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
