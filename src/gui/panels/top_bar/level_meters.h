#pragma once

#include <juce_graphics/juce_graphics.h>

namespace lr8::gui {

// The top bar's two meters as the 30 Hz tick moves them: the output level
// falls by 15 % a tick, its hold line by 0.01, the audio load by 10 %.
struct MeterValues {
    float level = 0.0f;
    float hold = 0.0f;
    float load = 0.0f;

    void step(float peak, float cpuLoad);
};

// The drawn width of a value on a meter `meterWidth` wide: the inner width
// times the value, which may run to 1.2 so that an overload still moves it.
int meterPixels(float meterWidth, float value);

juce::Colour levelColour(float level);  // red above 1.0, yellow above 0.7, else green
juce::Colour loadColour(float load);    // red above 0.85, yellow above 0.6, else orange

// A bar inside `area`, rounded at both ends, with a hold line when hold >= 0.
// The meter's background belongs to the page picture.
void paintMeter(juce::Graphics& g, juce::Rectangle<float> area, float value, juce::Colour colour, float hold);

}  // namespace lr8::gui
