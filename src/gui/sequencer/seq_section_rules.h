#pragma once

#include <array>
#include <string>

#include <juce_graphics/juce_graphics.h>

#include "gui/sequencer/editors/roll_geometry.h"

namespace lr8::gui {

// What the sequencer panel's refresh and its Focus tool make of model values:
// pure functions, so the rules can be checked as tables without a window.

// The ruler cell 0..15 lit as the recording step, or -1. The playing case
// uses the playhead's step (1-based) of the pattern in the roll.
struct RecordingStepFacts {
    bool recording = false;
    bool playing = false;
    double playingPattern = 0;
    double rollPattern = 0;
    double playheadStep = 0;
    double editedPattern = 0;
    double selectedStep = 0;
};
int recordingStep(const RecordingStepFacts& facts);

// "+3", "0", "-2".
juce::String noteOffsetText(double noteOffset);

struct ScaleButtonState {
    bool visible = false;
    juce::String text;
    bool enabled = false;
    bool on = false;
    bool operator==(const ScaleButtonState&) const = default;
};
ScaleButtonState scaleButtonState(bool hasKeyScale, int notesOffKey, bool canUndoScale);

// Whether a pattern after the first of the LOOP range has an ENERGY or
// GROOVE value other than flat. The first is EVOLVE's motif and not looked at.
bool curvesShaped(double loopLo, double loopHi, const std::array<double, 16>& energy,
                  const std::array<double, 16>& groove);

// The roll's title: set word, pattern number and role, in the set's colour.
struct RollTitle {
    juce::String text;
    juce::Colour colour;
};
enum class ShownSet { Original, Captured, Build };
RollTitle rollTitle(ShownSet set, int patternNumber, const std::string& role);

juce::String evolveText(bool confirmArmed, int loopLo, int loopHi);
// "▾  NAME" open, "▸  NAME" folded.
juce::String foldTitleText(const juce::String& name, bool open);

// The top pitch that centres the roll's window on notes lowest..highest.
int focusTopPitch(const RollGeometry& roll, int lowest, int highest);

}  // namespace lr8::gui
