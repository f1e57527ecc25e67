/*
 * Builds the texts of the keyboard block from plain values. recordingFacts copies out of the model
 * what the status line depends on, and keyboardStatusText turns that copy into words without
 * touching the model, so the caller needs the model lock for the first step alone. The octave and
 * wheel texts depend on nothing but their arguments.
 */
#include "gui/page/keyboard_texts.h"

#include <cmath>

#include "gui/kit/even_rounded_text.h"
#include "gui/kit/utf8.h"
#include "json/number_text.h"
#include "model/pattern.h"
#include "session/lyrane.h"

namespace lr8::gui {

namespace {
juce::String octaveName(int octave) { return "C" + juce::String(octave); }

juce::String numberText(double x) { return juce::String(json::numberToString(x)); }

}  // namespace

// The keyboard's octave counts from zero while the names start one higher: octave 0 gives C1 to
// C4, octave 2 gives C3 to C6.
juce::String octaveRangeText(int octave) { return octaveName(octave + 1) + utf8("\u2013") + octaveName(octave + 4); }

juce::String keyboardHintText(int octave) {
    return "3 octaves, " + octaveRangeText(octave) + " (or type: Z S X D C V G B H N J M = " + octaveName(octave + 1) +
           " octave, Q 2 W 3 E R 5 T 6 Y 7 U = " + octaveName(octave + 2) +
           utf8(
               " octave; OCT - / OCT + move them)  \u00b7  REC off: the keyboard plays the instrument and writes "
               "nothing  \u00b7  REC on, stopped: writes into the selected step and advances  \u00b7  REC on, "
               "playing: records onto the step the transport is on  \u00b7  an external MIDI controller (Connect "
               "MIDI, above) always plays the instrument live");
}

RecordingFacts recordingFacts(const app::Lyrane& model) {
    RecordingFacts facts;
    facts.recording = model.recording;
    facts.playing = model.transportRunning();
    facts.recMode = model.recMode;
    facts.quantize = model.recQuantize;
    facts.chain = model.nextChain;
    // With no play object the struct's default pattern 1 stands; the status text reads this field
    // only while playing.
    if (model.play) facts.playedPattern = model.play->cursor.pattern;
    facts.editedPattern = model.editingSeq;
    facts.selectedStep = model.selectedStep;
    facts.targetFull = model.writingIntoFullPattern();
    return facts;
}

juce::String keyboardStatusText(const RecordingFacts& f) {
    // Only a pattern at the safety bound on a pattern's notes is marked: the
    // one a key records into now, or with REC off the one the roll draws into.
    const juce::String full = f.targetFull ? utf8(" \u00b7 the pattern holds ") +
                                                 juce::String(static_cast<int>(model::kPatternNoteLimit)) +
                                                 " notes, the most it takes: more are not " +
                                                 (f.recording ? "written" : "drawn")
                                           : juce::String();
    // REC off is tested before playing, so a running transport with REC off still says that
    // nothing is written.
    if (!f.recording)
        return utf8(
                   "REC off \u2014 the keyboard just plays the instrument, nothing is written. Press REC to record "
                   "into steps.") +
               full;
    // A mode other than "replace" reads as OVERDUB. The played pattern is cast to a whole number,
    // whereas the step text below prints its numbers through numberText.
    if (f.playing)
        return utf8("\u25cf REC ") + (f.recMode == "replace" ? "REPLACE" : "OVERDUB") +
               utf8(f.quantize ? " \u00b7 quantized" : " \u00b7 unquantized") + (f.chain ? utf8(" \u00b7 chain") : "") +
               utf8(" \u2014 notes land on the step the transport is on, in seq ") +
               juce::String(static_cast<long long>(f.playedPattern)) + full;
    return utf8("\u25cf REC step \u2014 seq ") + numberText(f.editedPattern) + utf8(" \u00b7 step ") +
           numberText(f.selectedStep) + " selected; play a key (or type Z-row / Q-row) to write it and advance" + full;
}

juce::String modWheelText(double value) { return evenRoundedText(value * 100) + " %"; }

juce::String pitchBendText(double value, const synths::BendRange& range) {
    return evenRoundedText(range.centsAt(value)) + " ct";
}

}  // namespace lr8::gui
