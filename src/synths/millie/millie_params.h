#pragma once

#include <span>
#include <vector>

#include "synths/millie/millie_controls.h"
#include "synths/param_row.h"
#include "synths/synth_engine.h"

namespace lr8::synths {

// The 71 rows of the millie parameter list as the engine stores them, the
// tempo row included: defaults and choice values in single precision.
std::span<const ParamRow> millieParamRows();

// The engine's own parameter records (every row but the tempo), the values
// widened to double; the base appends the trim.
std::vector<ParamInfo> millieParamTable();

}  // namespace lr8::synths
