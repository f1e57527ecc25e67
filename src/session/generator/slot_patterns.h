#pragma once

#include <array>

#include "model/pattern.h"

namespace lr8::app {

// The generator preview: while installed, every slot plays its list here,
// the drums play `drums`, and the sequencer loops positions 1..barCount.
struct SlotPatterns {
    std::array<model::PatternSet, 4> slots;
    model::PatternSet drums;
    double barCount = 16;
};

}  // namespace lr8::app
