#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lr8::gui {

// What a button painter needs to know about the button's state.
struct ButtonState {
    bool on = false;       // toggle state
    bool over = false;     // mouse over
    bool down = false;     // pressed
    bool enabled = true;

    static ButtonState of(const juce::Button& button, bool over, bool down) {
        return {button.getToggleState(), over, down, button.isEnabled()};
    }
};

}  // namespace lr8::gui
