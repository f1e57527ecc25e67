#pragma once

#include <span>
#include <vector>

#include "synths/synth_engine.h"

namespace lr8::synths {

// One choice of a stepped parameter: its label and normalised value.
struct ParamChoice {
    const char* label;
    double value;
};

// One row of an engine's parameter table, in the columns the tables are
// written in: id, group, label, kind, choices, default, control id. Toggle
// rows get "Off" = 0 and "On" = 1 and list no choices; continuous rows none.
struct ParamRow {
    const char* id;
    const char* group;
    const char* label;
    ParamKind kind;
    std::span<const ParamChoice> choices;
    double defaultValue;
    int controlId;
};

// The ParamInfo records of the rows, in row order.
std::vector<ParamInfo> paramTableFromRows(std::span<const ParamRow> rows);

}  // namespace lr8::synths
