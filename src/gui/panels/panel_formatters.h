#pragma once

#include <juce_core/juce_core.h>

// Value texts of the voice and chip panels' knobs, each a plain function of
// the knob's 0..1 position.
namespace lr8::gui {

// "37%": the nearest whole percent, halves to even.
juce::String formatPercent(double x);
// The delay time on its exponential scale, 2 ms at 0 to 2000 ms at 1.
juce::String formatDelayMs(double x);
// The reverb's decay time with one decimal: "2.0 s".
juce::String formatDecaySeconds(double x);

// The arpeggio speed, 8 Hz at 0 to 60 Hz at 1, up to six significant digits.
juce::String formatChipSpeed(double x);
// The crush depth, 16 bit at 0 to 4 bit at 1, without a trailing ".0".
juce::String formatChipBits(double x);
// The crush sample rate in kHz with one decimal, 48.0 k at 0 to 4.0 k at 1.
juce::String formatChipRate(double x);
// "RAW" low, "MODERN" high, the percentage between.
juce::String formatEra(double x);

}  // namespace lr8::gui
