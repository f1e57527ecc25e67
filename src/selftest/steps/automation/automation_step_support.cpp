/*
 * Turns step columns into x positions and looks up lanes and step values for the automation
 * checks. A value is reached through pattern, lane and point in turn, and the first one missing
 * gives no value.
 */
#include "selftest/steps/automation/automation_step_support.h"

#include "gui/automation/lanes_geometry.h"
#include "model/player/step_player.h"

namespace lr8::gui::steps {

float laneColumnX(int width, int column) {
    // The half step aims at the middle: column 2 asks for step position 2.5.
    return static_cast<float>(LaneStepGeometry{width}.stepX(column + 0.5));
}

int lastLaneIndex(const app::Lyrane& model, const std::string& id) {
    // Searching from the end makes the last of several lanes with the same id win.
    for (int i = static_cast<int>(model.lanes.size()) - 1; i >= 0; --i)
        if (model.lanes[static_cast<std::size_t>(i)].id == id) return i;
    return -1;
}

bool hasLane(const app::Lyrane& model, const std::string& id) { return lastLaneIndex(model, id) >= 0; }

std::optional<double> laneStepValue(const app::Lyrane& model, double number, const std::string& id, int index) {
    model::Pattern* pattern = model.viewList != nullptr ? model::patternAt(*model.viewList, number) : nullptr;
    const model::AutomationPoints* points = pattern != nullptr ? pattern->findAutomationLane(id) : nullptr;
    if (points == nullptr || index < 0 || index >= static_cast<int>(points->size())) return std::nullopt;
    const model::AutomationPoint& point = (*points)[static_cast<std::size_t>(index)];
    return point.set ? std::optional<double>(point.value) : std::nullopt;
}

}  // namespace lr8::gui::steps
