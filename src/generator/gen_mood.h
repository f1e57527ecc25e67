#pragma once

namespace lr8::app {

// The generator's mood: SAD (-1) to HAPPY (+1) and CALM (-1) to ENERGY (+1).
struct GenMood {
    double valence = 0;
    double energy = 0;
};

}  // namespace lr8::app
