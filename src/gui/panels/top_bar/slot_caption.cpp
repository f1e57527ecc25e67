/*
 * Turns slot roles into caption text and counts slots from one for the reader: index 0 gives SLOT
 * 1.
 */
#include "gui/panels/top_bar/slot_caption.h"

#include "model/kinds.h"

namespace lr8::gui {

juce::String roleCaption(const std::string& role) { return juce::String(model::roleCaption(role)); }

juce::String slotLine(int slotIndex, const std::string& role) {
    return "SLOT " + juce::String(slotIndex + 1) + "  " + roleCaption(role);
}

}  // namespace lr8::gui
