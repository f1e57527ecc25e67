#pragma once

#include <string>
#include <vector>

#include <juce_graphics/juce_graphics.h>

#include "gui/automation/lanes_geometry.h"
#include "model/automation_lane.h"

namespace lr8::app {
class Lyrane;
}

namespace lr8::gui {

// One row of the lanes view: a lane's sixteen step values in one pattern of
// the LOOP range, copied from the model when the rows are rebuilt.
struct LaneRow {
    std::string id;          // parameter id of the lane
    juce::String name;       // the parameter's label, or the id when it is not automatable
    juce::String group;      // the parameter's group, or empty
    std::string mode;        // model::kLaneStep or model::kLaneSmooth
    juce::Colour colour;     // from the lane's hue
    model::AutomationPoints values{};  // all unset when the pattern has none for the lane
    int pattern = 1;         // 1..16
    bool first = false;      // the first pattern of the range: the row carries the lane's bar
};

// The colour a lane is drawn in, from its hue in degrees.
juce::Colour laneColour(double hue);

// Lane by lane in the model's order, one row per pattern lo..hi of the set in
// view. Model lock held by the caller.
std::vector<LaneRow> buildLaneRows(const app::Lyrane& model, LanePatternRange range);

}  // namespace lr8::gui
