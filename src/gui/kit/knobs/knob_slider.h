#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lr8::gui {

// The rotary slider both knobs wrap: dragged up/down or left/right over 180
// pixels for the whole travel, no velocity mode, wheel on, no text box.
void setUpKnobSlider(juce::Slider& slider);

// Whether a control showing `shown` must move to `wanted`; a NaN on either
// side counts as a difference.
bool valueDiffers(double shown, double wanted);

// The value text when nobody gives a format: two decimals.
juce::String plainValueText(double value);

// The tooltip of a knob in cap mode, where caption and value are not drawn:
// "CAPTION  value", with the knob's hint on a second line when it has one.
juce::String capTooltip(const juce::String& caption, const juce::String& valueText, const juce::String& hint);

// Tracks whether the user holds a slider (from its drag start to its drag
// end), so that a refresh never moves a control under the mouse, whether the
// press came from the desktop or was handed straight to the slider.
class SliderHold {
public:
    explicit SliderHold(juce::Slider& slider) : slider(slider) {}
    void begin() { held = true; }
    void end() { held = false; }
    bool active() const { return held || slider.isMouseButtonDown(); }

private:
    juce::Slider& slider;
    bool held = false;
};

}  // namespace lr8::gui
