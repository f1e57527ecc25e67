#pragma once

#include <cstddef>
#include <vector>

#include "wa/render_quantum.h"

namespace lr8::test {

// Renders a drum processor (anything with render(float*, int, double now))
// for whole 128-frame quanta from graph time startTime, as its graph node
// would, and returns every frame.
template <class Processor>
std::vector<float> renderQuanta(Processor& p, int quanta, double sampleRate, double startTime = 0.0) {
    constexpr int kFrames = wa::kQuantumFrames;
    std::vector<float> out(static_cast<size_t>(quanta) * kFrames, 0.0f);
    for (int q = 0; q < quanta; ++q) p.render(out.data() + q * kFrames, kFrames, startTime + q * kFrames / sampleRate);
    return out;
}

}  // namespace lr8::test
