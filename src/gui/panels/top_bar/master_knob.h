#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lr8::gui {

// The round master volume knob in a square component: only points within
// 40 pixels of the cap's centre belong to it.
class MasterKnob : public juce::Slider {
public:
    static constexpr float kReach = 40.0f;

    bool hitTest(int x, int y) override;

    juce::Point<float> capCentre;
};

}  // namespace lr8::gui
