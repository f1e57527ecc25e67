#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lr8::gui {

// A fixed text in the kit's fonts. Clicks pass through it to what lies below.
class Label : public juce::Label {
public:
    // plain: the body font, else the bold display font.
    Label(const juce::String& text, float size, juce::Colour colour, int justificationFlags, bool plain);
};

}  // namespace lr8::gui
