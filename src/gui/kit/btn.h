#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lr8::gui {

// A text button with a colour tone. Its component name is its text, so tests
// and the self-test find it by what it says. Clicking does not toggle it (its
// owner sets the toggle state from the model) and it never takes keyboard
// focus. The look paints it by its "tone" and "fontSize" properties.
class Btn : public juce::TextButton {
public:
    Btn(const juce::String& text, int tone, float fontSize);
};

}  // namespace lr8::gui
