#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/kit/knobs/knob_slider.h"
#include "gui/look/pictures/knob_pictures.h"

namespace lr8::gui {

// A rotary knob bound to nothing: its owner gives it a range, a start value
// and a change function, and moves it from the model with syncValue.
class PlainKnob : public juce::Component {
public:
    // logScale (with min > 0): the geometric middle sits at half travel.
    // A double-click (or Alt-click) returns the knob to `value`.
    PlainKnob(const juce::String& caption, double min, double max, double value, std::function<void(double)> onChange,
              std::function<juce::String(double)> format, bool logScale);

    // Owner's refresh: moves the knob without notification unless it is held.
    void syncValue(double value);
    // Cap mode for good: the cap picture of `kind` under a value strip.
    void setCap(KnobCap kind);

    juce::String valueText() const;

    void resized() override;
    void paint(juce::Graphics& g) override;

    juce::Slider slider;
    std::function<juce::String(double)> format;
    std::function<void(double)> onChange;
    juce::String caption;
    int dialSize = 0;   // above 0: a knob of this size with the caption block under it
    juce::String hint;  // a short description, shown in the cap-mode tooltip
    bool capMode = false;
    KnobCap capKind = KnobCap::midDrums;

private:
    SliderHold hold{slider};
};

}  // namespace lr8::gui
