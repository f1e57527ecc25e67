#pragma once

#include <optional>
#include <string>

#include "model/automation_lane.h"

namespace lr8::app {

// The value a lane plays at step index 0..15: the step's own value, else the
// last set value before it (wrapping round the sixteen steps) in "step" mode
// (any mode but "smooth"), or in "smooth" mode the straight line from that
// value to the next set one. Nothing when no entry is set or the index lies
// outside 0..15.
std::optional<double> laneValueAt(const model::AutomationPoints& points, const std::string& mode, int index);

}  // namespace lr8::app
