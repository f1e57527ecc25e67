/*
 * Turns knob values into short display texts with their unit, each function working from its
 * argument alone and keeping no state.
 */
#include "gui/drums/drum_value_texts.h"

#include <cmath>

#include "gui/kit/even_rounded_text.h"

namespace lr8::gui {

juce::String drumPercentText(double v) { return evenRoundedText(v * 100) + " %"; }

juce::String drumTuneText(double v) { return (v > 0 ? "+" : "") + juce::String(v, 1) + " st"; }

juce::String drumPitchEnvText(double v) { return "+" + evenRoundedText(v) + " st"; }

juce::String drumTimeText(double v) {
    // The unit is chosen before rounding, so 0.25 reads "250 ms" and 0.9996 reads "1000 ms".
    if (v < 1) return evenRoundedText(v * 1000) + " ms";
    return juce::String(v, 2) + " s";
}

juce::String drumRatioText(double v) { return "x " + juce::String(v, 2); }

juce::String drumBlendText(double v) { return "A" + evenRoundedText((1 - v) * 100) + " F" + evenRoundedText(v * 100); }

}  // namespace lr8::gui
