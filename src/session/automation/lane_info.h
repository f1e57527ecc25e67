#pragma once

#include <string>

#include "model/kinds.h"

namespace lr8::app {

struct Param;

// A parameter that automation lanes may record, as the lane panel's LIST menu
// names it.
struct AutomatableParam {
    std::string id;
    std::string label;
    std::string group;
    std::string fullName;     // group, one blank, label ("PERF BEND")
    Param* param = nullptr;   // owned by the application object, never removed
};

// One automation lane of the session: the parameter it plays, how values
// between set steps are read, and its colour in the lane panel.
struct LaneInfo {
    std::string id;
    std::string mode = model::kLaneStep;  // or model::kLaneSmooth
    double lastMove = 0;        // timer-queue clock in ms of the last live move; 0: none
    double hue = 0;             // 0..359, whole
    std::string color;          // "hsl(<hue>, 72%, 62%)"
};

}  // namespace lr8::app
