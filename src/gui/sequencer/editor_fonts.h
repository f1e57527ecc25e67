#pragma once

#include <juce_graphics/juce_graphics.h>

namespace lr8::gui {

// The body font of the editors' labels and messages.
inline juce::Font editorFont(float height, bool bold) {
    return juce::Font(height, bold ? juce::Font::bold : juce::Font::plain);
}

}  // namespace lr8::gui
