/*
 * Builds mouse and key events by hand and calls the target's handlers with them, so a gesture has
 * been fully handled when the function returns. Click and drag both build their events through
 * syntheticMouseEvent and keep the order press, movement, release, which handlers that store state
 * on the press rely on.
 */
#include "selftest/tools/synthetic_input.h"

namespace lr8::gui {

namespace {
constexpr int kDragSteps = 4;
}  // namespace

juce::MouseEvent syntheticMouseEvent(juce::Component& target, juce::Point<float> position, juce::ModifierKeys modifiers,
                                     juce::Point<float> mouseDownPosition, juce::Time time, int clicks, bool dragged) {
    // The one time serves as event time and press time, so a handler that measures how long the
    // button was held gets 0.
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position, modifiers, 1.0f, 0.0f, 0.0f,
                            0.0f, 0.0f, &target, &target, time, mouseDownPosition, time, clicks, dragged);
}

void simulateClick(juce::Component& target, juce::Point<float> position, bool rightButton, bool doubleClick) {
    const juce::Time now = juce::Time::getCurrentTime();
    const juce::ModifierKeys button(rightButton ? juce::ModifierKeys::rightButtonModifier
                                                : juce::ModifierKeys::leftButtonModifier);
    const juce::MouseEvent press =
        syntheticMouseEvent(target, position, button, position, now, doubleClick ? 2 : 1, false);
    target.mouseDown(press);
    // Only one press is sent, with a click count of 2, and the double click comes before the
    // release.
    if (doubleClick) target.mouseDoubleClick(press);
    target.mouseUp(syntheticMouseEvent(target, position, juce::ModifierKeys(), position, now, 1, false));
}

void simulateDrag(juce::Component& target, juce::Point<float> from, juce::Point<float> to) {
    const juce::Time now = juce::Time::getCurrentTime();
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    target.mouseDown(syntheticMouseEvent(target, from, left, from, now, 1, false));
    for (int k = 1; k <= kDragSteps; ++k) {
        // From x = 10 to x = 30 the drags arrive at 15, 20, 25 and 30. A quarter is exact in
        // binary, so the last share is exactly 1.
        const float share = static_cast<float>(k) * (1.0f / kDragSteps);
        const juce::Point<float> at(from.x + (to.x - from.x) * share, from.y + (to.y - from.y) * share);
        // The press position stays at the start, so handlers get the whole distance dragged, not
        // the last step. The dragged flag marks movement even when both ends are equal.
        target.mouseDrag(syntheticMouseEvent(target, at, left, from, now, 1, true));
    }
    target.mouseUp(syntheticMouseEvent(target, to, juce::ModifierKeys(), from, now, 1, true));
}

void holdLetterKey(juce::Component& view, char letter) {
    // The letter is passed as it is, with no change of case, so 'a' and 'A' give different key
    // codes.
    view.keyPressed(juce::KeyPress(letter, juce::ModifierKeys(), static_cast<juce::juce_wchar>(letter)));
}

// Nothing is pressed on the real keyboard, so a view that asks the framework about a simulated key
// finds it up.
void letGoOfKeys(juce::Component& view) { view.keyStateChanged(false); }

void pressEscapeKey(juce::Component& view) {
    view.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey, juce::ModifierKeys(), 0));
}

}  // namespace lr8::gui
