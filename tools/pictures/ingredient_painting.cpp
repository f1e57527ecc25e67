#include "tools/pictures/ingredient_painting.h"

#include "tools/pictures/painting.h"

namespace lr8::pictures {

void drawSolid(juce::Graphics& g, const juce::Path& shape, juce::Colour colour, const Box& box) {
    castShadow(g, shape, 0.9f);
    // The outline is stroked first and half covered by the body, so a shape
    // made of overlapping parts shows only its outer edge.
    g.setColour(colour.darker(0.45f));
    g.strokePath(shape, juce::PathStrokeType(box.unit() * 4.4f, juce::PathStrokeType::curved,
                                             juce::PathStrokeType::rounded));
    fillLit(g, shape, colour, 0.22f);
}

void drawGlint(juce::Graphics& g, juce::Rectangle<float> area, float alpha) {
    g.setColour(juce::Colours::white.withAlpha(alpha));
    g.fillEllipse(area);
}

}  // namespace lr8::pictures
