#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lr8::gui {

// Mouse gestures handed straight to a component's own mouse handlers, as a user
// would make them but without the desktop: no hit test, no listeners, no
// parent or child hears them, the real pointer stays put and nothing hovers.
// Positions are in the component's own coordinates. Message thread.

// Press and release at one point; button flags only on the press.
void simulateClick(juce::Component& target, juce::Point<float> position, bool rightButton = false,
                   bool doubleClick = false);

// Press at `from`, four drags in even steps ending exactly at `to`, release at `to`.
void simulateDrag(juce::Component& target, juce::Point<float> from, juce::Point<float> to);

// One mouse event as the gestures build them: the main mouse source, pressure
// 1, the target as event component and originator, `time` as event and
// mouse-down time.
juce::MouseEvent syntheticMouseEvent(juce::Component& target, juce::Point<float> position, juce::ModifierKeys modifiers,
                                     juce::Point<float> mouseDownPosition, juce::Time time, int clicks, bool dragged);

// A letter key pressed on `view` (key code and text character the letter,
// no modifiers); it stays held until the view hears that no key is down.
void holdLetterKey(juce::Component& view, char letter);
// The view's key-state change with no key down: every held key lets go.
void letGoOfKeys(juce::Component& view);

// The escape key pressed on `view`.
void pressEscapeKey(juce::Component& view);

}  // namespace lr8::gui
