/*
 * Flattens the model's lanes into self-contained rows, one per lane and pattern, so that the view
 * can lay out and paint them later without reading the model.
 */
#include "gui/automation/lane_row.h"

#include "model/player/step_player.h"
#include "session/lyrane.h"

namespace lr8::gui {

namespace {
constexpr float kSaturation = 0.6f;
constexpr float kBrightness = 0.78f;
constexpr double kFullCircle = 360.0;
}  // namespace

juce::Colour laneColour(double hue) {
    // JUCE takes the hue as a fraction of the circle: 120 degrees becomes a third.
    return juce::Colour::fromHSV(static_cast<float>(hue / kFullCircle), kSaturation, kBrightness, 1.0f);
}

std::vector<LaneRow> buildLaneRows(const app::Lyrane& model, LanePatternRange range) {
    std::vector<LaneRow> rows;
    for (const app::LaneInfo& lane : model.lanes) {
        LaneRow row;
        row.id = lane.id;
        // The id stands in as the name until the parameter is found among the automatable ones.
        row.name = lane.id;
        const auto param = model.automatableParams.find(lane.id);
        if (param != model.automatableParams.end()) {
            row.name = param->second.label;
            row.group = param->second.group;
        }
        row.mode = lane.mode;
        row.colour = laneColour(lane.hue);
        // One row object is refilled for each pattern and copied into the list. For patterns 3..5,
        // the second lane starts at index 3.
        for (int pattern = range.lo; pattern <= range.hi; ++pattern) {
            row.pattern = pattern;
            row.first = pattern == range.lo;
            // Needed because the row is reused: otherwise a pattern without points would show
            // those of the pattern before it.
            row.values = {};
            model::Pattern* source = model.viewList ? model::patternAt(*model.viewList, pattern) : nullptr;
            if (const model::AutomationPoints* points = source ? source->findAutomationLane(lane.id) : nullptr)
                row.values = *points;
            rows.push_back(row);
        }
    }
    return rows;
}

}  // namespace lr8::gui
