#pragma once

#include <vector>

#include "json/value.h"
#include "model/automation_lane.h"
#include "model/note.h"
#include "model/pattern.h"

namespace lr8::app {

// A copy of a pattern's sequencer settings, to apply to other patterns. The
// notes are the same objects; "next" stays with each pattern.
struct SeqSettings {
    model::StepNumbers steps{};
    model::StepNumbers velocities{};
    model::StepFlags accents{};
    model::StepFlags slides{};
    model::SharedNotes notes;
    // "start", "length", "loop", "direction", "xf" {density, prob, seed, div},
    // "scale", "octaveSpan", "noteOffset", "gateLength", in this order.
    json::Value values = json::Value::object();
    std::vector<model::AutomationLane> lanes;
};

}  // namespace lr8::app
