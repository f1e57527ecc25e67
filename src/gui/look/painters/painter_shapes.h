#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>

namespace lr8::gui {

// `bounds` moved in by `inset` on every side, its size never below zero.
inline juce::Rectangle<float> insetRect(juce::Rectangle<float> bounds, float inset) {
    return {bounds.getX() + inset, bounds.getY() + inset, std::max(bounds.getWidth() - 2.0f * inset, 0.0f),
            std::max(bounds.getHeight() - 2.0f * inset, 0.0f)};
}

// A filled triangle with the three corners given.
inline void fillTriangle(juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, juce::Point<float> c) {
    juce::Path path;
    path.addTriangle(a, b, c);
    g.fillPath(path);
}

// A drop-down arrow pointing down whose top edge starts at `left`, is `width` wide and
// whose tip is `depth` below the top edge: `top` is the y of the top edge.
inline void fillDropArrow(juce::Graphics& g, float left, float top, float width, float depth) {
    fillTriangle(g, {left, top}, {left + width, top}, {left + width / 2.0f, top + depth});
}

}  // namespace lr8::gui
