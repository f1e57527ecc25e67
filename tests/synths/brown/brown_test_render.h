#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "synths/brown/brown_core.h"

// Renders the brown core alone: whole runs cut into 128-frame quanta, as the
// engine calls it.
namespace lr8::test::brown {

inline constexpr int kQuantum = 128;

// `frames` mono samples of the core.
inline std::vector<float> renderCore(synths::BrownCore& core, int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames));
    for (int pos = 0; pos < frames; pos += kQuantum) {
        core.render(out.data() + pos, nullptr, std::min(kQuantum, frames - pos));
    }
    return out;
}

}  // namespace lr8::test::brown
