/*
 * Notes whether the pointer is inside before passing each event to Btn, so whatever Btn runs
 * during that call reads the new value.
 */
#include "gui/sequencer/memory_button.h"

namespace lr8::gui {

void MemoryButton::mouseDown(const juce::MouseEvent& e) {
    inside = true;
    Btn::mouseDown(e);
}

void MemoryButton::mouseDrag(const juce::MouseEvent& e) {
    inside = getLocalBounds().toFloat().contains(e.position);
    Btn::mouseDrag(e);
}

void MemoryButton::mouseUp(const juce::MouseEvent& e) {
    inside = getLocalBounds().toFloat().contains(e.position);
    Btn::mouseUp(e);
}

}  // namespace lr8::gui
