#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/chaos_state.h"

namespace lr8::model {

// The variation applied to the passes of a FORM position.
struct FormVary {
    ChaosSettings set;
    double seed = 1;
    bool walk = false;
    std::vector<double> energy;  // values -1..1
    std::vector<double> groove;  // values -1..1
};

// One arranged position of FORM.
struct FormSegment {
    std::int32_t at = 1;         // position 1..16 this segment fills
    std::string kind = "plain";  // "plain" or "playback"
    std::int32_t src = 0;        // source position played back; 0 for none
    std::optional<double> seed;
    std::optional<double> prob;
    std::optional<double> dir;
    std::optional<FormVary> vary;
};

bool formVaryEquals(const FormVary& a, const FormVary& b);

}  // namespace lr8::model
