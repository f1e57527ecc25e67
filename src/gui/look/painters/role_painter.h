#pragma once

#include "gui/look/painters/button_state.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace lr8::gui {

// The light-coloured button roles of the page.
enum class ButtonRole { raised = 1, lamp = 2, toggle = 3, accent = 4, outlineAccent = 5 };

struct RoleStyle {
    int role = 1;
    std::optional<float> radius;  // the "radius" property when present
    float stroke = 1.3f;
    bool darkOn = false;
    float fontSize = 11.0f;
};

// The rectangle a role or set painter draws: the bounds moved in by 0.75.
juce::Rectangle<float> roleRect(juce::Rectangle<float> bounds);

// Corner radius of a role button's rectangle: the style's radius, else half the height,
// at most 6 for every role but raised, lamp and outline accent.
float roleCorner(const RoleStyle& style, juce::Rectangle<float> rect);

void paintRole(juce::Graphics& g, juce::Rectangle<float> bounds, const RoleStyle& style, const ButtonState& state,
               const juce::String& text);

}  // namespace lr8::gui
