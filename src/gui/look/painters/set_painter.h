#pragma once

#include "gui/look/painters/button_state.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace lr8::gui {

// The three pattern sets as their buttons are coloured: ORIGINAL in the accent,
// CAPTURED green, BUILD blue. Each value is the "set" property it stores.
enum class SetKind : int { original = 0, captured = 1, build = 2 };

// Whether a set button is always filled or only when pressed or on.
enum class SetFill { outlined, solid };

// The three pattern sets' buttons: 0 accent, 1 green, 2 blue.
struct SetStyle {
    int set = 0;
    bool solid = false;  // always filled
    float fontSize = 11.0f;
    std::optional<float> radius;
};

juce::Colour setColour(int set);
// A set's colour wherever the views show it.
inline juce::Colour patternSetColour(SetKind set) { return setColour(static_cast<int>(set)); }

void paintSet(juce::Graphics& g, juce::Rectangle<float> bounds, const SetStyle& style, const ButtonState& state,
              const juce::String& text);

}  // namespace lr8::gui
