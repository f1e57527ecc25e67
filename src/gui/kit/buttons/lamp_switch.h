#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lr8::gui {

// A round on/off lamp without text. Clicking does not toggle it (its owner
// sets the toggle state from the model); it never takes keyboard focus.
class LampSwitch : public juce::Button {
public:
    LampSwitch();

    float lampSize = 9.5f;  // diameter, centred in the bounds

protected:
    void paintButton(juce::Graphics& g, bool mouseOver, bool pressed) override;
};

}  // namespace lr8::gui
