#pragma once

#include "gui/look/button_state.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace lr8::gui {

// The three pattern sets' buttons: 0 accent, 1 green, 2 blue.
struct SetStyle {
    int set = 0;
    bool solid = false;  // always filled
    float fontSize = 11.0f;
    std::optional<float> radius;
};

juce::Colour setColour(int set);

void paintSet(juce::Graphics& g, juce::Rectangle<float> bounds, const SetStyle& style, const ButtonState& state,
              const juce::String& text);

}  // namespace lr8::gui
