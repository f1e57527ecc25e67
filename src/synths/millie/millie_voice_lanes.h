#pragma once

#include <array>
#include <span>

namespace lr8::synths {

class MillieVoice;

// What one millie voice keeps of the end of its chain between blocks: the
// state-variable filter, the smoothing low-pass and the band-pass history,
// the AC coupling, and the constants of the last two.
struct MillieVoiceTail {
    double s1 = 0.0, s2 = 0.0;
    double sx1 = 0.0, sx2 = 0.0, sy1 = 0.0, sy2 = 0.0;
    double bpPrev1 = 0.0, bpPrev2 = 0.0;
    double acInput = 0.0, acOutput = 0.0;
    double sb0 = 0.0, sb1 = 0.0, sb2 = 0.0, sa1 = 0.0, sa2 = 0.0;  // smoothing low-pass
    double acPole = 0.0;
};

// Renders several millie voices side by side, each exactly as it would
// render alone. Each step every voice works out its oscillators, noise and
// the filter's coefficients on its own; then the filter, smoothing low-pass,
// saturation, AC coupling and VCA run for two voices at a time in the lanes
// of one vector, so that each voice's long chain of dependent operations
// overlaps another's. The arithmetic of a lane is the same as a voice's
// alone, so the sound is the same to the bit.
class MillieVoiceLanes {
public:
    static constexpr int kLanes = 8;

    // What a voice's step hands its lane.
    struct StepInput {
        double x;                   // the mixer's sum into the filter
        double g, k, highPassNorm;  // the filter's coefficients
        double gain;                // the VCA before master and volume
    };

    // Renders each of the (at most kLanes) voices' next `frames` frames into
    // its own buffer of `outputs`.
    void render(std::span<MillieVoice* const> voices, std::span<float* const> outputs, int frames);

private:
    void load(int lane, const MillieVoice& voice);
    void store(int lane, MillieVoice& voice) const;
    // One step of lane `at` (V = double) or of the lanes at and at + 1
    // (V = DoublePair) from the voices' inputs; returns the lanes' outputs.
    template <typename V>
    V run(int at, V x, V g, V k, V highPassNorm, V gain);
    // One step of the voices' lanes from their inputs `in` into their steps at `n`.
    void step(std::span<MillieVoice* const> voices, const std::array<StepInput, kLanes>& in, int n);

    using Lanes = std::array<double, kLanes>;
    // Per block.
    std::array<bool, kLanes> bandpass_{};
    alignas(16) Lanes mode_{}, master_{}, volume_{};
    // Between blocks, each voice's own.
    alignas(16) Lanes s1_{}, s2_{}, sx1_{}, sx2_{}, sy1_{}, sy2_{}, bpPrev1_{}, bpPrev2_{}, acInput_{}, acOutput_{};
    alignas(16) Lanes sb0_{}, sb1_{}, sb2_{}, sa1_{}, sa2_{}, acPole_{};
};

}  // namespace lr8::synths
