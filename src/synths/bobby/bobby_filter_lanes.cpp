#include "synths/bobby/bobby_filter_lanes.h"

#include <cmath>
#include <type_traits>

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

namespace {

// One lane or a pair of lanes read from and written to the lane arrays.
template <typename V>
V lanesAt(const std::array<double, BobbyFilterLanes::kLanes>& lanes, int at) {
    if constexpr (std::is_same_v<V, double>) {
        return lanes[static_cast<std::size_t>(at)];
    } else {
        return loadPair(lanes, at);
    }
}

template <typename V>
void setLanes(std::array<double, BobbyFilterLanes::kLanes>& lanes, int at, V v) {
    if constexpr (std::is_same_v<V, double>) {
        lanes[static_cast<std::size_t>(at)] = v;
    } else {
        storePair(lanes, at, v);
    }
}

// The mixer's soft knee. A drive of 0 is the limit of the knee: no limiting
// (not a division by 0).
double kneeLimit(double x, const BobbyFilterSettings& s) {
    const double ax = std::fabs(x);
    if (ax > s.mixKnee && s.mixDrive != 0.0) {
        return std::copysign(s.mixKnee + fastTanh((ax - s.mixKnee) * s.mixDrive) / s.mixDrive, x);
    }
    return x;
}

DoublePair kneeLimit(DoublePair x, const BobbyFilterSettings& s) {
    return DoublePair{kneeLimit(x[0], s), kneeLimit(x[1], s)};
}

}  // namespace

template <typename V>
void BobbyFilterLanes::run(const BobbyFilterSettings& s, int at) {
    // Mixer saturation. The voices have just stored their inputs one by one,
    // so a pair is gathered value by value rather than waiting for both stores.
    V x;
    if constexpr (std::is_same_v<V, double>) {
        x = input_[static_cast<std::size_t>(at)];
    } else {
        x = V{input_[static_cast<std::size_t>(at)], input_[static_cast<std::size_t>(at + 1)]};
    }
    if (s.mixDrive0 > 0.0) x = fastTanh(s.mixDrive0 * x) * s.mixDriveInverse;
    x = kneeLimit(x, s);
    x += s.mixAsym * x * x;

    // High-pass (trapezoidal one-pole).
    const V highPass = lanesAt<V>(highPass_, at);
    const V hv = (x - highPass) * s.highPassCoef;
    const V hlp = highPass + hv;
    setLanes(highPass_, at, V(hlp + hv));
    x -= hlp;

    // Ladder low-pass with resonance, solved without a unit delay in the loop.
    const V G = lanesAt<V>(gain_, at);
    V s1 = lanesAt<V>(ladder1_, at);
    V s2 = lanesAt<V>(ladder2_, at);
    V s3 = lanesAt<V>(ladder3_, at);
    V s4 = lanesAt<V>(ladder4_, at);
    V estimate = lanesAt<V>(ladder1Weight_, at) * s1 + lanesAt<V>(ladder2Weight_, at) * s2 +
                 lanesAt<V>(ladder3Weight_, at) * s3 + lanesAt<V>(ladder4Weight_, at) * s4 +
                 lanesAt<V>(inputWeight_, at) * x;
    if (s.feedbackSaturation > 0.0) estimate = fastTanh(s.feedbackSaturation * estimate) / s.feedbackSaturation;
    V in = s.makeup * x - s.resonance * estimate;
    if (s.saturateInput) in = fastTanh(s.inputSaturation * in) * s.inputSaturationInverse;
    const auto stage = [G](V& state, V input) {
        const V sv = (input - state) * G;
        const V sy = state + sv;
        state = sy + sv;
        return sy;
    };
    setLanes(output_, at, stage(s4, stage(s3, stage(s2, stage(s1, in)))));
    setLanes(ladder1_, at, s1);
    setLanes(ladder2_, at, s2);
    setLanes(ladder3_, at, s3);
    setLanes(ladder4_, at, s4);
}

void BobbyFilterLanes::step(const BobbyFilterSettings& s, const std::array<bool, kLanes>& active) {
    for (int g = 0; g < kLanes; g += 2) {
        const bool first = active[static_cast<std::size_t>(g)];
        const bool second = active[static_cast<std::size_t>(g + 1)];
        if (first && second) {
            run<DoublePair>(s, g);
        } else if (first || second) {
            run<double>(s, first ? g : g + 1);
        }
    }
}

}  // namespace lr8::synths
