#include "gui/page/stand_in_panels.h"

namespace lr8::gui {

GlobalControlsStandIn::GlobalControlsStandIn(ViewContext* context) : EmptySection(context) {
    for (juce::Slider* slider : {&pitchBend, &modWheel}) {
        slider->setSliderStyle(juce::Slider::LinearHorizontal);
        slider->setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    }
    pitchBend.getProperties().set("autoId", "knobPitchBend");
    modWheel.getProperties().set("autoId", "knobModWheel");
    pitchBend.setRange(-1.0, 1.0, 0.0);
    pitchBend.setValue(0.0, juce::dontSendNotification);
    modWheel.setRange(0.0, 1.0, 0.0);
}

}  // namespace lr8::gui
