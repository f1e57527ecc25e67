#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

namespace lr8::gui {

// A horizontal slider with its caption at the left and its value at the right.
class HSlider : public juce::Component {
public:
    HSlider(const juce::String& caption, double min, double max, double interval, std::function<void(double)> onChange,
            std::function<juce::String(double)> format);

    juce::String valueText() const;

    void resized() override;
    void paint(juce::Graphics& g) override;

    juce::Slider slider;
    juce::String caption;
    std::function<juce::String(double)> format;
    std::function<void(double)> onChange;
    int captionWidth = 70;
    int valueWidth = 44;
};

}  // namespace lr8::gui
