/*
 * Holds the window's geometry as pure functions of sizes and rectangles. The first picks a scale
 * and view height for a display, the second places the view in whatever area the window really
 * got, and the third keeps the window on the display.
 */
#include "app/window/scale_fit.h"

#include <algorithm>
#include <cmath>

namespace lr8::app {

namespace {
constexpr double kMinScale = 0.4;
constexpr double kMaxScale = 1.0;
constexpr int kMinHeight = 600;
constexpr int kMaxHeight = 1080;
}  // namespace

ScaleFit fitViewToArea(juce::Rectangle<int> userArea, juce::BorderSize<int> frame, int viewWidth) {
    const double usableWidth = userArea.getWidth() - frame.getLeftAndRight();
    // Width alone sets the scale. With a 1600 wide view, a 1200 x 700 area and a 28 pixel title
    // bar, it is 0.75 and the height 672 / 0.75 = 896.
    const double scale = std::clamp(usableWidth / viewWidth, kMinScale, kMaxScale);
    const double usableHeight = userArea.getHeight() - frame.getTopAndBottom();
    // Rounded down so the scaled view does not pass the usable height, unless the minimum of 600
    // forces it to.
    const int height = std::clamp(static_cast<int>(std::floor(usableHeight / scale)), kMinHeight, kMaxHeight);
    return {scale, height};
}

ViewPlace placeViewInArea(juce::Point<int> areaSize, juce::Point<int> viewSize, double chosenScale) {
    // An empty area or view would give a zero scale or a division by zero below.
    if (areaSize.x <= 0 || areaSize.y <= 0 || viewSize.x <= 0 || viewSize.y <= 0) return {chosenScale, {}};
    const double width = viewSize.x, height = viewSize.y;
    // The fit's own size is the scaled view rounded to whole pixels: half a
    // pixel over it is that rounding, not a view too large.
    const bool fits = width * chosenScale <= areaSize.x + 0.5 && height * chosenScale <= areaSize.y + 0.5;
    // The tighter side decides: a 1000 x 1000 view in 800 x 500 gets 0.5, with margins of 150 and
    // 0.
    const double scale = fits ? chosenScale : std::min(areaSize.x / width, areaSize.y / height);
    const auto margin = [](int area, double scaled) {
        return std::max(0, static_cast<int>(std::floor((area - scaled) / 2.0 + 0.5)));
    };
    return {scale, {margin(areaSize.x, width * scale), margin(areaSize.y, height * scale)}};
}

juce::Rectangle<int> keepInside(juce::Rectangle<int> window, juce::Rectangle<int> userArea) {
    // The outer max lets the left edge win when the window is too wide: 1200 in an area 0 to 1000
    // gives min -200, then 0, and the width is cut to 1000.
    const int x = std::max(userArea.getX(), std::min(window.getX(), userArea.getRight() - window.getWidth()));
    const int y = std::max(userArea.getY(), std::min(window.getY(), userArea.getBottom() - window.getHeight()));
    return {x, y, std::min(window.getWidth(), userArea.getWidth()), std::min(window.getHeight(), userArea.getHeight())};
}

}  // namespace lr8::app
