#pragma once

#include <cstdint>

namespace lr8::synths {

enum class BobbyStage : std::int32_t { Idle = 0, Attack = 1, Decay = 2, Sustain = 3, Release = 4 };

// One of bobby's six voices: its note assignment, oscillator, envelope, VCA
// states (its mixer and filters are a lane of the core's BobbyFilterLanes).
struct BobbyVoice {
    std::int32_t note = -1;
    std::int32_t key = -1;
    std::int32_t detuneSign = 0;
    bool gate = false;
    std::int32_t stamp = 0;
    double phase = 0.0;
    double subState = 0.0;
    BobbyStage stage = BobbyStage::Idle;
    double level = 0.0;
    double releaseFrom = 0.0;
    double vcaLevel = 0.0;
    double age = 0.0;
    double lastIncrement = 0.0;

    // Whether the voice is rendered: its envelope runs or its VCA has not
    // yet closed.
    bool isSounding() const { return stage != BobbyStage::Idle || vcaLevel >= 1e-7; }

    // Advances the oscillator by one step; the sub-oscillator flip-flop
    // toggles at every wrap.
    void advancePhase(double increment) {
        phase += increment;
        if (phase >= 1.0) {
            phase -= 1.0;
            subState = subState >= 0.25 ? 0.0 : 0.5;
        }
    }
};

}  // namespace lr8::synths
