#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "synths/synth_engine.h"
#include "wa/render_quantum.h"

// Renders a synth engine the way the slot host drives it.
namespace lr8::test {

struct Stereo {
    std::vector<float> left;
    std::vector<float> right;
};

// `frames` stereo samples of a prepared engine through process() (parameter
// queue and output trim), in 128-frame quanta.
inline Stereo renderSynth(synths::SynthEngine& engine, int frames) {
    Stereo out{std::vector<float>(static_cast<std::size_t>(frames)),
               std::vector<float>(static_cast<std::size_t>(frames))};
    for (int pos = 0; pos < frames; pos += wa::kQuantumFrames) {
        engine.process(out.left.data() + pos, out.right.data() + pos, std::min(wa::kQuantumFrames, frames - pos));
    }
    return out;
}

}  // namespace lr8::test
