#pragma once

#include <juce_core/juce_core.h>

namespace lr8::gui {

// Value texts of the drum panel's knobs. Whole numbers here round a tie to
// the even neighbour ("12 %" for 0.125), unlike the rounding of the rest of
// the program.

// "12 %": v x 100.
juce::String drumPercentText(double v);
// "+3.0 st", "0.0 st", "-2.5 st": one decimal, a plus only above 0.
juce::String drumTuneText(double v);
// "+0 st", "+12 st": whole semitones, always with a plus.
juce::String drumPitchEnvText(double v);
// "500 ms" below one second, "1.00 s" from one second on.
juce::String drumTimeText(double v);
// "x 1.00".
juce::String drumRatioText(double v);
// "A75 F25": the shares of the classic and the FM voice.
juce::String drumBlendText(double v);

}  // namespace lr8::gui
