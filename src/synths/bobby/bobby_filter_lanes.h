#pragma once

#include <array>

namespace lr8::synths {

// What the voices' mixers and filters read that is fixed for a block.
struct BobbyFilterSettings {
    // Mixer: tanh drive (0 for none) and its inverse, the soft knee and its
    // drive (0 for no limiting), and the asymmetry.
    double mixDrive0 = 0.0;
    double mixDriveInverse = 0.0;
    double mixKnee = 0.0;
    double mixDrive = 0.0;
    double mixAsym = 0.0;
    double highPassCoef = 0.0;
    // Ladder: the loop's feedback k, makeup, the loop estimate's tanh drive
    // (0 for none) and the input's tanh drive (when saturateInput) and its inverse.
    double resonance = 0.0;
    double makeup = 1.0;
    double feedbackSaturation = 0.0;
    bool saturateInput = false;
    double inputSaturation = 0.0;
    double inputSaturationInverse = 0.0;
};

// The part of bobby's voices after the oscillators, one lane per voice, run
// side by side: mixer saturation, high-pass and the resonant 4-pole ladder.
// Each step's arithmetic is the same for every lane, so voices share vector
// instructions and each voice's long chain of dependent stages overlaps the
// others'. A pair with one active lane runs that lane alone; lanes that are
// not active in a step keep their state.
class BobbyFilterLanes {
public:
    static constexpr int kLanes = 8;  // bobby's six voices in whole pairs

    // The ladder's stage gain G and the weights of its solved feedback loop
    // (each divided by its denominator) for one lane.
    void setCoefficients(int lane, double gain, double ladder1Weight, double ladder2Weight, double ladder3Weight,
                         double ladder4Weight, double inputWeight);
    // The oscillator and noise sum into the mixer.
    void setInput(int lane, double mix) { input_[static_cast<std::size_t>(lane)] = mix; }
    // One step of every pair of lanes that holds an active lane.
    void step(const BobbyFilterSettings& settings, const std::array<bool, kLanes>& active);
    double output(int lane) const { return output_[static_cast<std::size_t>(lane)]; }

private:
    // One step of the lane `at` (V = double) or of the lanes at and at + 1
    // (V = DoublePair), all active.
    template <typename V>
    void run(const BobbyFilterSettings& settings, int at);

    using Lanes = std::array<double, kLanes>;
    alignas(16) Lanes input_{};
    alignas(16) Lanes output_{};
    alignas(16) Lanes gain_{};
    alignas(16) Lanes ladder1Weight_{}, ladder2Weight_{}, ladder3Weight_{}, ladder4Weight_{}, inputWeight_{};
    alignas(16) Lanes highPass_{};
    alignas(16) Lanes ladder1_{}, ladder2_{}, ladder3_{}, ladder4_{};
};

}  // namespace lr8::synths
