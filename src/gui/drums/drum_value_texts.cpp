#include "gui/drums/drum_value_texts.h"

#include <cmath>

namespace lr8::gui {

namespace {

// The current rounding mode is to nearest, ties to even.
juce::String evenRounded(double v) { return juce::String(static_cast<long long>(std::nearbyint(v))); }

}  // namespace

juce::String drumPercentText(double v) { return evenRounded(v * 100) + " %"; }

juce::String drumTuneText(double v) { return (v > 0 ? "+" : "") + juce::String(v, 1) + " st"; }

juce::String drumPitchEnvText(double v) { return "+" + evenRounded(v) + " st"; }

juce::String drumTimeText(double v) {
    if (v < 1) return evenRounded(v * 1000) + " ms";
    return juce::String(v, 2) + " s";
}

juce::String drumRatioText(double v) { return "x " + juce::String(v, 2); }

juce::String drumBlendText(double v) { return "A" + evenRounded((1 - v) * 100) + " F" + evenRounded(v * 100); }

}  // namespace lr8::gui
