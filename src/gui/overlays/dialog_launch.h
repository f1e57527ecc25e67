#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

namespace lr8::gui {

// Shows `content` in a modal dialog window of the program's kind: native
// title bar, not resizable, Escape closes it, the window owns the content.
// Returns the window, or null when none came up.
juce::DialogWindow* launchDialog(std::unique_ptr<juce::Component> content, const juce::String& title,
                                 juce::Colour background);

}  // namespace lr8::gui
