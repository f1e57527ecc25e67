/*
 * Renders a group of voices in lock step, with voice j owning lane j for the whole call. render()
 * has each voice plan its block, load() copies the voice's filter memory and block constants into
 * the lane arrays, and each step then takes one input per voice through run(), two lanes at a
 * time. The results collect in each voice's own step buffer at twice the output rate, until that
 * voice's decimator halves them into its float output. The lane arrays carry the state from step
 * to step, so store() has to hand it back at the end, or the next block would resume from old
 * values.
 */
#include "synths/millie/millie_voice_lanes.h"

#include <algorithm>

#include "synths/dsp/ac_coupling.h"
#include "synths/dsp/double_pair.h"
#include "synths/dsp/fast_math.h"
#include "synths/dsp/fir_decimator.h"
#include "synths/millie/millie_voice.h"

namespace lr8::synths {

namespace {

// Dividing by the drive again leaves quiet signals near unity gain, since tanh(x) is close to x
// around zero; loud ones level off near 1 / 0.53, about 1.89.
constexpr double kSaturationDrive = 0.53;  // tanh drive after the filter, divided out again

// Lane by lane, `ifTrue` where `which` holds and `ifFalse` elsewhere.
template <typename V>
V pickLanes(const std::array<bool, MillieVoiceLanes::kLanes>& which, int at, V ifTrue, V ifFalse) {
    const auto i = static_cast<std::size_t>(at);
    if constexpr (std::is_same_v<V, double>) {
        return which[i] ? ifTrue : ifFalse;
    } else {
        // Lanes that agree pass the pair on whole; only a mixed pair is rebuilt lane by lane. Both
        // candidates are already computed by the caller, so this chooses a result and skips no
        // work.
        if (which[i] == which[i + 1]) return which[i] ? ifTrue : ifFalse;
        return V{which[i] ? ifTrue[0] : ifFalse[0], which[i + 1] ? ifTrue[1] : ifFalse[1]};
    }
}

}  // namespace

void MillieVoiceLanes::load(int lane, const MillieVoice& voice) {
    const auto i = static_cast<std::size_t>(lane);
    const MillieVoiceTail& t = voice.tail_;
    s1_[i] = t.s1;
    s2_[i] = t.s2;
    sx1_[i] = t.sx1;
    sx2_[i] = t.sx2;
    sy1_[i] = t.sy1;
    sy2_[i] = t.sy2;
    bpPrev1_[i] = t.bpPrev1;
    bpPrev2_[i] = t.bpPrev2;
    acInput_[i] = t.acInput;
    acOutput_[i] = t.acOutput;
    sb0_[i] = t.sb0;
    sb1_[i] = t.sb1;
    sb2_[i] = t.sb2;
    sa1_[i] = t.sa1;
    sa2_[i] = t.sa2;
    acPole_[i] = t.acPole;
    bandpass_[i] = voice.plan_.bandpass;
    mode_[i] = voice.plan_.filterMode;
    master_[i] = voice.plan_.master;
    volume_[i] = voice.plan_.volume;
}

// Returns just the ten values that run() changes. The coefficients and the plan's constants are
// only read in the lanes, so there is nothing of them to hand back.
void MillieVoiceLanes::store(int lane, MillieVoice& voice) const {
    const auto i = static_cast<std::size_t>(lane);
    MillieVoiceTail& t = voice.tail_;
    t.s1 = s1_[i];
    t.s2 = s2_[i];
    t.sx1 = sx1_[i];
    t.sx2 = sx2_[i];
    t.sy1 = sy1_[i];
    t.sy2 = sy2_[i];
    t.bpPrev1 = bpPrev1_[i];
    t.bpPrev2 = bpPrev2_[i];
    t.acInput = acInput_[i];
    t.acOutput = acOutput_[i];
}

template <typename V>
V MillieVoiceLanes::run(int at, V x, V g, V k, V highPassNorm, V gain) {
    // State-variable filter, trapezoidal.
    V s1 = loadLanes<V>(s1_, at);
    V s2 = loadLanes<V>(s2_, at);
    // The high-pass comes first because the band-pass is integrated from it and the low-pass from
    // the band-pass. From rest with x = 1, g = 0.5 and highPassNorm = 0.5: hp = 0.5, bp = 0.25, s1
    // becomes 0.5, lp = 0.125 and s2 becomes 0.25.
    const V hp = (x - k * s1 - s2) * highPassNorm;
    const V bp = g * hp + s1;
    s1 = bp + g * hp;
    const V lp = g * bp + s2;
    s2 = lp + g * bp;
    storeLanes(s1_, at, s1);
    storeLanes(s2_, at, s2);

    // The smoothing low-pass of the low-pass output.
    const V sx1 = loadLanes<V>(sx1_, at);
    const V sy1 = loadLanes<V>(sy1_, at);
    // Computed for band-pass lanes too, so the history stays current whichever output the lane
    // picks.
    const V smooth = loadLanes<V>(sb0_, at) * lp + loadLanes<V>(sb1_, at) * sx1 +
                     loadLanes<V>(sb2_, at) * loadLanes<V>(sx2_, at) - loadLanes<V>(sa1_, at) * sy1 -
                     loadLanes<V>(sa2_, at) * loadLanes<V>(sy2_, at);
    // The older slots take last step's values, held in the locals sx1 and sy1, before the newest
    // slots are overwritten.
    storeLanes(sx2_, at, sx1);
    storeLanes(sx1_, at, lp);
    storeLanes(sy2_, at, sy1);
    storeLanes(sy1_, at, smooth);

    // Has to be read before the shift below, which replaces it with last step's band-pass.
    const V bpTwoStepsAgo = loadLanes<V>(bpPrev2_, at);
    storeLanes(bpPrev2_, at, loadLanes<V>(bpPrev1_, at));
    storeLanes(bpPrev1_, at, bp);
    const V mode = loadLanes<V>(mode_, at);
    // Mode 0 gives the smoothed low-pass, 1 the raw high-pass, 0.5 half of each. The band-pass
    // weights add up to 1, so slow signals keep their level, while at a quarter of the step rate
    // the delayed term is inverted and leaves 0.75 - 0.25 = 0.5.
    V y = pickLanes(bandpass_, at, V(0.75 * bp + 0.25 * bpTwoStepsAgo), V((1.0 - mode) * smooth + mode * hp));

    y = fastTanh(kSaturationDrive * y) / kSaturationDrive;
    // Before the amplifier, so that the offset is gone before a note opens it.
    V acInput = loadLanes<V>(acInput_, at);
    V acOutput = loadLanes<V>(acOutput_, at);
    y = AcCoupling::step(y, acInput, acOutput, loadLanes<V>(acPole_, at));
    storeLanes(acInput_, at, acInput);
    storeLanes(acOutput_, at, acOutput);
    return gain * y * loadLanes<V>(master_, at) * loadLanes<V>(volume_, at);
}

void MillieVoiceLanes::step(std::span<MillieVoice* const> voices, const std::array<StepInput, kLanes>& in, int n) {
    const auto count = static_cast<int>(voices.size());
    const auto at = static_cast<std::size_t>(n);
    int j = 0;
    // Five voices run as lanes 0 and 1, then 2 and 3, and lane 4 goes through the double version
    // below.
    for (; j + 1 < count; j += 2) {
        const StepInput& a = in[static_cast<std::size_t>(j)];
        const StepInput& b = in[static_cast<std::size_t>(j + 1)];
        const DoublePair y = run<DoublePair>(j, DoublePair{a.x, b.x}, DoublePair{a.g, b.g}, DoublePair{a.k, b.k},
                                             DoublePair{a.highPassNorm, b.highPassNorm}, DoublePair{a.gain, b.gain});
        voices[static_cast<std::size_t>(j)]->steps_[at] = y[0];
        voices[static_cast<std::size_t>(j + 1)]->steps_[at] = y[1];
    }
    if (j < count) {
        const StepInput& a = in[static_cast<std::size_t>(j)];
        voices[static_cast<std::size_t>(j)]->steps_[at] = run<double>(j, a.x, a.g, a.k, a.highPassNorm, a.gain);
    }
}

void MillieVoiceLanes::render(std::span<MillieVoice* const> voices, std::span<float* const> outputs, int frames) {
    const int count = static_cast<int>(voices.size());
    for (int j = 0; j < count; ++j) {
        // Planning comes before loading, since load() copies the band-pass flag, mode, master and
        // volume out of the plan.
        voices[static_cast<std::size_t>(j)]->planBlock();
        load(j, *voices[static_cast<std::size_t>(j)]);
    }

    constexpr int kChunk = FirDecimator::kMaxBlock;
    std::array<double, kChunk> decimated;
    std::array<StepInput, kLanes> in;
    for (int start = 0; start < frames; start += kChunk) {
        // Each output frame takes two steps, so a chunk fills 2 * chunk entries of steps_ before
        // the decimator reads them. The last chunk is whatever remains.
        const int chunk = std::min(kChunk, frames - start);
        if (count == 1) {
            // A voice alone goes without the gathering of inputs.
            MillieVoice& voice = *voices[0];
            for (int n = 0; n < 2 * chunk; ++n) {
                const StepInput a = voice.stepFront();
                voice.steps_[static_cast<std::size_t>(n)] = run<double>(0, a.x, a.g, a.k, a.highPassNorm, a.gain);
            }
        } else {
            for (int n = 0; n < 2 * chunk; ++n) {
                for (int j = 0; j < count; ++j) {
                    in[static_cast<std::size_t>(j)] = voices[static_cast<std::size_t>(j)]->stepFront();
                }
                step(voices, in, n);
            }
        }
        for (int j = 0; j < count; ++j) {
            MillieVoice& voice = *voices[static_cast<std::size_t>(j)];
            voice.fir_.decimate(voice.steps_.data(), decimated.data(), chunk);
            float* out = outputs[static_cast<std::size_t>(j)] + start;
            for (int i = 0; i < chunk; ++i) {
                // The limit touches finished frames only; no filter state sees it, so a clipped
                // frame does not affect the next one.
                out[i] = static_cast<float>(std::clamp(decimated[static_cast<std::size_t>(i)], -4.0, 4.0));
            }
        }
    }

    for (int j = 0; j < count; ++j) store(j, *voices[static_cast<std::size_t>(j)]);
}

}  // namespace lr8::synths
