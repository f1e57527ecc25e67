/*
 * Builds the menu for a row's name and turns its result into a call on the model; the two halves
 * share only the choice numbers, the lane id and the pattern.
 */
#include "gui/automation/lane_row_menu.h"

#include "model/kinds.h"
#include "session/lyrane.h"

namespace lr8::gui {

juce::PopupMenu laneRowMenu(const LaneRow& row) {
    juce::PopupMenu menu;
    menu.addSectionHeader(row.name + "  P" + juce::String(row.pattern));
    // Names the mode to switch to, not the current one.
    menu.addItem(kLaneRowMode, row.mode == model::kLaneSmooth ? "Mode: step" : "Mode: smooth");
    menu.addItem(kLaneRowClear, "Clear (P" + juce::String(row.pattern) + ")");
    menu.addItem(kLaneRowRemove, "Remove lane");
    return menu;
}

void applyLaneRowChoice(app::Lyrane& model, int choice, const std::string& id, int pattern) {
    switch (choice) {
        case kLaneRowMode: model.toggleLaneMode(id); break;
        case kLaneRowClear: model.clearLaneInPattern(id, pattern); break;
        case kLaneRowRemove: model.removeLane(id); break;
        // Covers 0, which JUCE reports for a dismissed menu.
        default: break;
    }
}

}  // namespace lr8::gui
