#pragma once

#include <array>
#include <string>

#include "json/value.h"

namespace lr8::model {

struct AutomationPoint {
    double value = 0;
    bool set = false;  // false for an empty step
};

using AutomationPoints = std::array<AutomationPoint, 16>;

// The recorded values of one parameter over the sixteen steps.
struct AutomationLane {
    std::string param;  // parameter id
    AutomationPoints points{};
    json::Value extra;  // the lane's other JSON members, kept unchanged
};

}  // namespace lr8::model
