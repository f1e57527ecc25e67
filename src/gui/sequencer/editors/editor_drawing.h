#pragma once

#include <juce_graphics/juce_graphics.h>

#include "gui/sequencer/editors/roll_geometry.h"

namespace lr8::gui {

// A rectangle of the editors' geometry as the framework draws it.
inline juce::Rectangle<float> toRectangle(const RollRect& r) {
    return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w), static_cast<float>(r.h)};
}

// The outline of a rounded rectangle in dashes of `on` and `off` pixels, in
// the current colour.
inline void strokeDashedRounded(juce::Graphics& g, juce::Rectangle<float> area, float corner,
                                const juce::PathStrokeType& stroke, float on, float off) {
    juce::Path outline;
    outline.addRoundedRectangle(area, corner);
    juce::Path dashed;
    const float dashes[] = {on, off};
    stroke.createDashedStroke(dashed, outline, dashes, 2);
    g.fillPath(dashed);
}

}  // namespace lr8::gui
