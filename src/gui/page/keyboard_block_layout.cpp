/*
 * Places the keyboard block's parts at fixed offsets from its left edge and the column's bottom,
 * so the whole block moves with the column and never stretches.
 */
#include "gui/page/keyboard_block_layout.h"

namespace lr8::gui {

KeyboardBlockLayout keyboardBlockLayout(int x, int b) {
    using namespace keyboard_block;
    KeyboardBlockLayout l;
    l.background = {x, b + 8, kWidth, kHeight};
    l.octDown = {x + 11, b + 12, 40, 16};
    l.octaveRange = {x + 51, b + 12, 52, 16};
    l.octUp = {x + 103, b + 12, 40, 16};
    l.status = {x + 11, b + 17, 855, 11};
    l.keyboard = {x + 10, b + 32, kKeyboardWidth, 82};
    l.modLabel = {x + 11, b + 116, 70, 20};
    l.modSlider = {x + 70, b + 108, 105, 44};
    l.modValue = {x + 165, b + 116, 46, 20};
    // The bend group repeats the mod group 270 pixels further right; move both together.
    l.bendLabel = {x + 281, b + 116, 70, 20};
    l.bendSlider = {x + 340, b + 108, 105, 44};
    l.bendValue = {x + 435, b + 116, 46, 20};
    // The hint flows beside the wheels, then under them across the block.
    l.hint = {x + 11, b + 116, 855, 60};
    return l;
}

juce::Rectangle<float> wheelTrack(juce::Rectangle<int> labelBox) {
    const juce::Rectangle<float> box = labelBox.toFloat();
    // Centred on the label's height, half of 3.5 above the middle. For the mod label at x + 11 it
    // runs from x + 85 to x + 160, 15 pixels inside each end of the slider.
    return {box.getX() + 74.0f, box.getCentreY() - 1.75f, 75.0f, 3.5f};
}

}  // namespace lr8::gui
