#include "synths/bobby/bobby_filter_lanes.h"

#include <cmath>

#include "synths/dsp/double_pair.h"
#include "synths/dsp/fast_math.h"

namespace lr8::synths {

void BobbyFilterLanes::setCoefficients(int lane, double gain, double ladder1Weight, double ladder2Weight,
                                       double ladder3Weight, double ladder4Weight, double inputWeight) {
    const auto i = static_cast<std::size_t>(lane);
    gain_[i] = gain;
    ladder1Weight_[i] = ladder1Weight;
    ladder2Weight_[i] = ladder2Weight;
    ladder3Weight_[i] = ladder3Weight;
    ladder4Weight_[i] = ladder4Weight;
    inputWeight_[i] = inputWeight;
}

void BobbyFilterLanes::step(const BobbyFilterSettings& s, const std::array<bool, kLanes>& active) {
    const DoublePair k = broadcastPair(s.resonance);
    const DoublePair makeup = broadcastPair(s.makeup);
    for (int g = 0; g < kLanes; g += 2) {
        const bool first = active[static_cast<std::size_t>(g)];
        const bool second = active[static_cast<std::size_t>(g + 1)];
        if (!first && !second) continue;

        // Mixer saturation.
        DoublePair x = loadPair(input_, g);
        if (s.mixDrive0 > 0.0) x = fastTanh(s.mixDrive0 * x) * s.mixDriveInverse;
        // A drive of 0 is the limit of the soft knee: no limiting (not a division by 0).
        for (int j = 0; j < 2; ++j) {
            const double ax = std::fabs(x[j]);
            if (ax > s.mixKnee && s.mixDrive != 0.0) {
                x[j] = std::copysign(s.mixKnee + fastTanh((ax - s.mixKnee) * s.mixDrive) / s.mixDrive, x[j]);
            }
        }
        x += s.mixAsym * x * x;

        // High-pass (trapezoidal one-pole).
        const DoublePair highPass = loadPair(highPass_, g);
        const DoublePair hv = (x - highPass) * s.highPassCoef;
        const DoublePair hlp = highPass + hv;
        const DoublePair newHighPass = hlp + hv;
        x -= hlp;

        // Ladder low-pass with resonance, solved without a unit delay in the loop.
        const DoublePair G = loadPair(gain_, g);
        const DoublePair old1 = loadPair(ladder1_, g);
        const DoublePair old2 = loadPair(ladder2_, g);
        const DoublePair old3 = loadPair(ladder3_, g);
        const DoublePair old4 = loadPair(ladder4_, g);
        DoublePair estimate = loadPair(ladder1Weight_, g) * old1 + loadPair(ladder2Weight_, g) * old2 +
                              loadPair(ladder3Weight_, g) * old3 + loadPair(ladder4Weight_, g) * old4 +
                              loadPair(inputWeight_, g) * x;
        if (s.feedbackSaturation > 0.0) estimate = fastTanh(s.feedbackSaturation * estimate) / s.feedbackSaturation;
        DoublePair in = makeup * x - k * estimate;
        if (s.saturateInput) in = fastTanh(s.inputSaturation * in) * s.inputSaturationInverse;
        const auto stage = [G](DoublePair& state, DoublePair input) {
            const DoublePair sv = (input - state) * G;
            const DoublePair sy = state + sv;
            state = sy + sv;
            return sy;
        };
        DoublePair s1 = old1, s2 = old2, s3 = old3, s4 = old4;
        storePair(output_, g, stage(s4, stage(s3, stage(s2, stage(s1, in)))));

        const DoublePairBits keep = {first ? -1 : 0, second ? -1 : 0};
        storePair(highPass_, g, selectPair(keep, newHighPass, highPass));
        storePair(ladder1_, g, selectPair(keep, s1, old1));
        storePair(ladder2_, g, selectPair(keep, s2, old2));
        storePair(ladder3_, g, selectPair(keep, s3, old3));
        storePair(ladder4_, g, selectPair(keep, s4, old4));
    }
}

}  // namespace lr8::synths
