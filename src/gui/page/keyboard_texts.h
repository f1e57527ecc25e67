#pragma once

#include <string>

#include <juce_core/juce_core.h>

#include "synths/bend_range.h"

namespace lr8::app {
class Lyrane;
}

namespace lr8::gui {

// "C1–C4" at octave 0: the on-screen keyboard's range.
juce::String octaveRangeText(int octave);

// The two-line hint under the wheels.
juce::String keyboardHintText(int octave);

// What playing a key will do, as the status line says it.
struct RecordingFacts {
    bool recording = false;
    bool playing = false;
    std::string recMode;  // "replace" or "overdub"
    bool quantize = true;
    bool chain = false;
    double playedPattern = 1;
    double editedPattern = 1;
    double selectedStep = 1;
    bool targetFull = false;  // the pattern written into now is at the safety bound
};

// Model lock held.
RecordingFacts recordingFacts(const app::Lyrane& model);

juce::String keyboardStatusText(const RecordingFacts& facts);

// The wheel values as the block shows them, rounded half to even.
juce::String modWheelText(double value);  // 0..1 -> "12 %"
// -1..1 -> the cents the sound bends there: "100 ct" for a range of 2
// semitones at 0.5, "250 ct" for one of 5.
juce::String pitchBendText(double value, const synths::BendRange& range);

}  // namespace lr8::gui
