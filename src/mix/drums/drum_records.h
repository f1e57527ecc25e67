#pragma once

#include <cstdint>

namespace lr8::mix {

// Mix settings of one drum lane, read at every hit.
struct DrumLaneMix {
    double level = 1.0;  // amplitude factor of every hit
    double tune = 0.0;   // semitones
    double tone = 0.5;   // brightness, 0.5 neutral
    double decay = 0.5;  // length scale, 0.5 neutral
    double send = 0.0;   // echo send level; kept here, applied by the engine bridge
};

// The voice engine of a drum lane. A stored number outside these plays as FM
// and keeps its number.
enum class DrumEngine : std::int32_t { Classic = 0, Fm = 1, Blend = 2 };

// How one drum lane sounds: the voice engine and the FM voice's settings.
struct DrumVoice {
    DrumEngine engine = DrumEngine::Classic;
    std::int32_t algo = 0;  // FM algorithm 0 "Deep", 1 "Clang", 2 "Ring", 3 "Crush"
    double pEnv = 0.0;
    double pTime = 0.01;
    double ratio = 1.0;
    double fmAmt = 0.3;
    double fmDec = 0.03;
    double fb = 0.0;
    double warp = 0.0;
    double noise = 0.0;
    double dec = 0.5;
    double drive = 0.0;
    double blend = 0.5;  // classic-to-FM mix of engine 2
};

// The drums' chip mode: on, and the sound of the chip processors.
struct DrumChip {
    bool on = false;
    double era = 0.5;  // carried, not used by the drum machine
    double bits = 0.33;
    double rate = 0.3;
};

}  // namespace lr8::mix
