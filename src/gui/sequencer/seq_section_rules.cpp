/*
 * Turns model values into what the sequencer panel shows: texts, button states, a lit step and a
 * scroll position. The functions keep no state, so they can be called in any order. Steps and loop
 * positions come in 1-based; recordingStep and curvesShaped shift them to 0-based cells and
 * indices.
 */
#include "gui/sequencer/seq_section_rules.h"

#include <algorithm>
#include <cmath>

#include "gui/sequencer/set_colours.h"

namespace lr8::gui {

namespace {
// Compared exactly, so 50.01 already counts as shaped.
constexpr double kFlat = 50;

juce::String roleWord(const std::string& role) {
    const juce::String lower = juce::String(role).toLowerCase();
    if (lower == "chords") return "Keys";
    return lower.substring(0, 1).toUpperCase() + lower.substring(1);
}
}  // namespace

int recordingStep(const RecordingStepFacts& f) {
    if (!f.recording) return -1;
    double step = -1;
    if (f.playing) {
        if (f.playingPattern == f.rollPattern) step = f.playheadStep - 1;
    } else if (f.editedPattern == f.rollPattern) {
        step = f.selectedStep - 1;
    }
    // The negated range test also rejects NaN, before the cast to int.
    if (!(step >= 0 && step <= 15)) return -1;
    return static_cast<int>(step);
}

juce::String noteOffsetText(double noteOffset) {
    // The cast drops the fraction towards zero: 2.9 gives "+2" and -0.5 gives "0".
    const int value = static_cast<int>(noteOffset);
    return (value > 0 ? "+" : "") + juce::String(value);
}

ScaleButtonState scaleButtonState(bool hasKeyScale, int n, bool u) {
    ScaleButtonState s;
    // A pending undo keeps the button visible without a key scale, and wins over the count in the
    // text.
    s.visible = hasKeyScale || u;
    s.text = u ? juce::String("UNDO SCALE") : n == 0 ? juce::String("SCALE TO GRID") : "SCALE TO GRID (" + juce::String(n) + ")";
    s.enabled = u || n >= 1;
    s.on = n > 0 && !u;
    return s;
}

bool curvesShaped(double loopLo, double loopHi, const std::array<double, 16>& energy,
                  const std::array<double, 16>& groove) {
    const int lo = std::clamp(static_cast<int>(loopLo), 1, 16);
    // A reversed range shrinks to lo alone, and the loop then checks nothing. For 5-8 it checks
    // positions 6 to 8, indices 5 to 7.
    const int hi = std::max(lo, std::min(16, static_cast<int>(loopHi)));
    for (int p = lo + 1; p <= hi; ++p) {
        const auto i = static_cast<std::size_t>(p - 1);
        if (energy[i] != kFlat || groove[i] != kFlat) return true;
    }
    return false;
}

RollTitle rollTitle(ShownSet set, int patternNumber, const std::string& role) {
    static constexpr std::array<const char*, 3> kWords = {"Original", "Captured", "Build"};
    // The set's number picks both the word and the row colour, so ShownSet, kWords and SetRow must
    // keep one order.
    const auto row = static_cast<SetRow>(static_cast<int>(set));
    return {juce::String(kWords[static_cast<std::size_t>(set)]) + " P" + juce::String(patternNumber) + " - " +
                roleWord(role),
            colourOfSet(row)};
}

juce::String evolveText(bool confirmArmed, int loopLo, int loopHi) {
    if (confirmArmed) return "SURE? (WORK LOST)";
    return "EVOLVE P" + juce::String(loopLo) + "-" + juce::String(loopHi);
}

juce::String foldTitleText(const juce::String& name, bool open) {
    return juce::String::fromUTF8(open ? "\xe2\x96\xbe  " : "\xe2\x96\xb8  ") + name;
}

int focusTopPitch(const RollGeometry& roll, int lowest, int highest) {
    const int lo = std::min(RollGeometry::kHighestPitch, lowest);
    const int hi = std::max(RollGeometry::kLowestPitch, highest);
    // Notes 60..67 on 24 rows: (60 + 67 + 1) / 2 = 64, plus 12 gives 76, which clampTop then
    // limits.
    return roll.clampTop((lo + hi + 1) / 2 + roll.rows() / 2);
}

}  // namespace lr8::gui
