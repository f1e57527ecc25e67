#pragma once

#include <functional>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/kit/knobs/knob_slider.h"
#include "gui/look/pictures/knob_pictures.h"
#include "gui/view_context.h"
#include "session/param.h"

namespace lr8::app {
class Lyrane;
}

namespace lr8::gui {

// A rotary knob bound to a parameter of the application object by its id. It
// takes range, default and value text from the parameter, sets the parameter
// through act when turned, and arms it for automation recording while the
// user drags it. A parameter that does not exist disables it for good.
class KnobView : public juce::Component {
public:
    KnobView(ViewContext* ctx, std::string paramId, const juce::String& caption,
             std::function<juce::String(double)> format);

    // Called by the owning section's refresh, model lock held.
    void refresh(const app::Lyrane& model);
    // Cap mode for good: the cap picture of `kind` centred on (x, y) in the
    // slider's coordinates, with the value text in a strip dialSize high over it.
    void setCap(float x, float y, KnobCap kind);

    void resized() override;
    void paint(juce::Graphics& g) override;

    const std::string paramId;  // the self-test and the arm layer find a control's parameter by it
    juce::Slider slider;
    std::function<juce::String(double)> format;
    double intervalOverride = 0;  // above 0: replaces the parameter's step
    int dialSize = 0;             // cap mode: height of the value strip over the cap (0: none)
    KnobCap capKind = KnobCap::lowDrums;
    juce::String hint;  // a short description, shown in the cap-mode tooltip
    ViewContext* const ctx;
    juce::String caption;
    juce::String valueText;  // the last value text shown
    bool rangeSet = false;
    bool capMode = false;

private:
    void takeRange(const app::Param& param);
    juce::String textOf(const app::Param& param) const;
    void showValueText(const juce::String& text);

    SliderHold hold{slider};
};

}  // namespace lr8::gui
