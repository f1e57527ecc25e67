#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "mix/audio_engine.h"
#include "mix/render_pool.h"
#include "wa/render_quantum.h"

namespace lr8::test {

struct StereoRender {
    std::vector<float> left;
    std::vector<float> right;
};

// Renders whole quanta of the engine, appending them to `out`. `afterQuantum`
// runs after each quantum with the index of its first frame (for taps on
// node buses). Header-only so that only tests that use it need the mix library.
template <class AfterQuantum>
void renderEngine(mix::AudioEngine& engine, int quanta, mix::RenderPool* pool, StereoRender& out,
                  AfterQuantum afterQuantum) {
    constexpr int kFrames = wa::kQuantumFrames;
    float left[kFrames];
    float right[kFrames];
    for (int q = 0; q < quanta; ++q) {
        const std::size_t first = out.left.size();
        engine.render(left, right, pool);
        out.left.insert(out.left.end(), left, left + kFrames);
        out.right.insert(out.right.end(), right, right + kFrames);
        afterQuantum(first);
    }
}

inline StereoRender renderEngine(mix::AudioEngine& engine, int quanta, mix::RenderPool* pool = nullptr) {
    StereoRender out;
    renderEngine(engine, quanta, pool, out, [](std::size_t) {});
    return out;
}

inline int quantaFor(double seconds, double sampleRate) {
    return static_cast<int>(std::ceil(seconds * sampleRate / wa::kQuantumFrames));
}

}  // namespace lr8::test
