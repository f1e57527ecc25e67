/*
 * Gives rotary sliders their common behaviour and builds the texts that go with them. The
 * functions keep no state of their own, so a constructor, a refresh or a callback can call them.
 */
#include "gui/kit/knobs/knob_slider.h"

#include <cmath>

namespace lr8::gui {

namespace {
constexpr int kDragSensitivity = 180;
}  // namespace

void setUpKnobSlider(juce::Slider& slider) {
    slider.setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    slider.setMouseDragSensitivity(kDragSensitivity);
    slider.setVelocityBasedMode(false);
    slider.setScrollWheelEnabled(true);
}

bool valueDiffers(double shown, double wanted) { return std::isnan(shown) || std::isnan(wanted) || shown != wanted; }

juce::String plainValueText(double value) { return juce::String(value, 2); }

juce::String capTooltip(const juce::String& caption, const juce::String& valueText, const juce::String& hint) {
    juce::String tip = caption + "  " + valueText;
    // Without a hint the tooltip stays on one line, with no trailing line break.
    if (hint.isNotEmpty()) tip << "\n" << hint;
    return tip;
}

}  // namespace lr8::gui
