#pragma once

#include <juce_graphics/juce_graphics.h>

namespace lr8::gui {

// The keyboard block under the section column, in page coordinates.
struct KeyboardBlockLayout {
    juce::Rectangle<int> background;
    juce::Rectangle<int> octDown, octaveRange, octUp;
    juce::Rectangle<int> status;
    juce::Rectangle<int> keyboard;
    juce::Rectangle<int> modLabel, modSlider, modValue;
    juce::Rectangle<int> bendLabel, bendSlider, bendValue;
    juce::Rectangle<int> hint;
};

namespace keyboard_block {
inline constexpr int kWidth = 877;
inline constexpr int kHeight = 171;
inline constexpr int kStatusHeight = 30;
inline constexpr int kKeyboardWidth = 857;
// Three octaves and the top C.
inline constexpr int kWhiteKeys = 22;
inline constexpr float kKeyWidth = static_cast<float>(kKeyboardWidth) / kWhiteKeys;
}  // namespace keyboard_block

// x: the block's left edge; columnBottom: the column's height, at least 1669.
KeyboardBlockLayout keyboardBlockLayout(int x, int columnBottom);

// The wheels' track drawn beside a label box.
juce::Rectangle<float> wheelTrack(juce::Rectangle<int> labelBox);

}  // namespace lr8::gui
