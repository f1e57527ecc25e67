#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lr8::gui {

// A container the page places for one fold-out of the sequencer panel (TWIST
// IT, MAGIC CAULDRON, or VOICE & DELAY with CHIP MODE); the panel fills it.
// It takes no clicks itself.
class TwistHost : public juce::Component {
public:
    TwistHost() { setInterceptsMouseClicks(false, true); }
};

}  // namespace lr8::gui
