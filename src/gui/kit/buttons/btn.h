#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/look/painters/tone_painter.h"

namespace lr8::gui {

// A text button. Its component name is its text, so tests and the self-test
// find it by what it says. Clicking does not toggle it (its owner sets the
// toggle state from the model) and it never takes keyboard focus. Its look is
// given once: either a tone and a text size here, or a painter style (role,
// set, transport, picture, hit area) its owner sets, which the look draws
// instead.
class Btn : public juce::TextButton {
public:
    // A button its owner gives a painter style.
    explicit Btn(const juce::String& text);
    // A plain button the look paints by its "tone" and "fontSize" properties.
    Btn(const juce::String& text, ButtonTone tone, float fontSize);
};

}  // namespace lr8::gui
