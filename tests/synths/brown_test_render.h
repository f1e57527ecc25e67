#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "synths/brown.h"
#include "synths/brown_core.h"

// Rendering helpers shared by the brown tests: whole runs cut into 128-frame
// quanta, as the slot host calls them.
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

struct Stereo {
    std::vector<float> left;
    std::vector<float> right;
};

// `frames` stereo samples of the engine, through its parameter queue and trim.
inline Stereo renderEngine(synths::Brown& engine, int frames) {
    Stereo out{std::vector<float>(static_cast<std::size_t>(frames)),
               std::vector<float>(static_cast<std::size_t>(frames))};
    for (int pos = 0; pos < frames; pos += kQuantum) {
        engine.process(out.left.data() + pos, out.right.data() + pos,
                       std::min(kQuantum, frames - pos));
    }
    return out;
}

}  // namespace lr8::test::brown
