#pragma once

#include <array>
#include <cmath>
#include <string>

#include "json/value.h"

namespace lr8::model {

struct AutomationPoint {
    double value = 0;
    bool set = false;  // false for an empty step
};

using AutomationPoints = std::array<AutomationPoint, 16>;

// Whether two points hold the same: a recorded NaN is kept as it came, so two
// NaNs count as the same value.
inline bool samePoint(const AutomationPoint& a, const AutomationPoint& b) {
    return a.set == b.set && (a.value == b.value || (std::isnan(a.value) && std::isnan(b.value)));
}

// The recorded values of one parameter over the sixteen steps.
struct AutomationLane {
    std::string param;  // parameter id
    AutomationPoints points{};
    json::Value extra;  // the lane's other JSON members, kept unchanged
};

}  // namespace lr8::model
