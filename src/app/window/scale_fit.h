#pragma once

#include <juce_graphics/juce_graphics.h>

namespace lr8::app {

// How the main view fits the display: it keeps its own width and is scaled
// down (never up, never below 0.4) to the usable width, and its height is
// chosen so the scaled view fills the usable height within 600..1080.
struct ScaleFit {
    double scale = 1.0;
    int viewHeight = 0;
};

ScaleFit fitViewToArea(juce::Rectangle<int> userArea, juce::BorderSize<int> frame, int viewWidth);

// Where the scaled view sits in the window's content area: at the scale the
// fit chose where it fits whole, else at the largest scale at which it does,
// centred. The window manager may give the window a size the fit did not ask
// for (a tiling manager always does). `offset` is the view's top-left corner
// in the area, after scaling.
struct ViewPlace {
    double scale = 1.0;
    juce::Point<int> offset;
};

ViewPlace placeViewInArea(juce::Point<int> areaSize, juce::Point<int> viewSize, double chosenScale);

// The window's bounds moved (and, when larger, cut) so that it lies inside
// the display's user area.
juce::Rectangle<int> keepInside(juce::Rectangle<int> window, juce::Rectangle<int> userArea);

}  // namespace lr8::app
