/*
 * Passes on ruler presses and works out which of the sixteen steps one selects.
 */
#include "gui/sequencer/ruler_hit.h"

namespace lr8::gui {

RulerHit::RulerHit() { setMouseCursor(juce::MouseCursor::PointingHandCursor); }

StepColumns RulerHit::cellsAcross(juce::Rectangle<int> strip) {
    return {static_cast<double>(strip.getX()), static_cast<double>(strip.getWidth()), 16};
}

// The strip starts at 0 here because x is relative to it.
int RulerHit::stepAt(int x, int stripWidth) { return cellsAcross({stripWidth, 0}).columnAt(x) + 1; }

void RulerHit::mouseDown(const juce::MouseEvent& e) {
    if (onPress) onPress(e.x);
}

}  // namespace lr8::gui
