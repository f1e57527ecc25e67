#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lr8::app {

// Brings a desktop window to the front and gives it the keyboard: JUCE asks
// the window manager, and the window is also raised and focused directly on
// the X display, which is all there is to do where no window manager runs.
void bringToFront(juce::Component& window);

}  // namespace lr8::app
