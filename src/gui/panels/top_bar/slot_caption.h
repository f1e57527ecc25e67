#pragma once

#include <string>

#include <juce_core/juce_core.h>

namespace lr8::gui {

// How the page names a slot's role (model::roleCaption).
juce::String roleCaption(const std::string& role);

// "SLOT n  ROLE" for slot index 0..3, as the clear menu's scope and the
// player section's slot line show it.
juce::String slotLine(int slotIndex, const std::string& role);

}  // namespace lr8::gui
