#pragma once

#include "gui/look/painters/button_state.h"

#include <juce_graphics/juce_graphics.h>

namespace lr8::gui {

// The transport buttons: 1 PLAY (accent pill), 2 NEXT (dark when on), 3 BACK (white pill), 4 REC (dot).
enum class TransportKind { play = 1, next = 2, back = 3, record = 4 };

// The button text as a transport button shows it: kind 1 in capitals, kinds 2 and 3 with
// only the first letter capital.
juce::String transportText(int kind, const juce::String& text);

void paintTransport(juce::Graphics& g, juce::Rectangle<float> bounds, int kind, const ButtonState& state,
                    const juce::String& text);

}  // namespace lr8::gui
