#include "gui/panels/top_bar/slot_caption.h"

namespace lr8::gui {

juce::String roleCaption(const std::string& role) {
    const juce::String upper = juce::String(role).toUpperCase();
    return upper == "CHORDS" ? juce::String("KEYS") : upper;
}

juce::String slotLine(int slotIndex, const std::string& role) {
    return "SLOT " + juce::String(slotIndex + 1) + "  " + roleCaption(role);
}

}  // namespace lr8::gui
