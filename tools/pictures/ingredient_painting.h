#pragma once

#include <juce_graphics/juce_graphics.h>

namespace lr8::pictures {

// Drawing in the shares of a picture's box, so that every ingredient reads as a
// list of shapes: at(0.5, 0.5) is the middle of the box.
struct Box {
    float w;
    float h;
    juce::Point<float> at(float x, float y) const { return {x * w, y * h}; }
    juce::Rectangle<float> area(float x, float y, float rw, float rh) const { return {x * w, y * h, rw * w, rh * h}; }
    float unit() const { return juce::jmin(w, h) / 100.0f; }  // one percent of the short side
};

// A solid object: its shadow, its body lit from above, its outline in its own
// colour, deepened.
void drawSolid(juce::Graphics& g, const juce::Path& shape, juce::Colour colour, const Box& box);

// A glint of light on a surface.
void drawGlint(juce::Graphics& g, juce::Rectangle<float> area, float alpha = 0.7f);

}  // namespace lr8::pictures
