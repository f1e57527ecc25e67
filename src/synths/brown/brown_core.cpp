/*
 * Turns notes and control slots into mono audio, copied to the right channel when there is one.
 * noteOn and noteOff keep a stack of held keys and pass voice starts to startVoice, which settles
 * glide, velocity and envelope retrigger. render derives its settings once per block, then for
 * each sample steps the LFO and the smoothed controls, feeds the voices, runs their filters
 * together and sums the results. Filter states move into the shared filter bank at the start of a
 * block and back to the voices at its end.
 */
#include "synths/brown/brown_core.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "synths/brown/brown_curves.h"

namespace lr8::synths {

namespace {

namespace slot = brown_slot;

constexpr std::size_t kHeldCapacity = 256;  // no allocation for ordinary playing
constexpr double kVolumeTime = 0.023;
constexpr double kCutoffTime = 0.0225;
constexpr double kBendTime = 0.02;
// Unlike the three time constants above, this is the time of a full linear sweep: 0 to 1 takes 8
// ms, or 384 samples at 48 kHz.
constexpr double kMixSlewTime = 0.008;

// The order must match mix_, which render reads as pulse, saw, sub and noise.
constexpr std::array<int, 4> kMixSlots = {slot::MixPulse, slot::MixSaw, slot::MixSub, slot::MixNoise};

}  // namespace

BrownControls brownResetControls() {
    BrownControls c{};
    // Widening a float keeps its rounding: 0.3f becomes about 0.30000001, which does not compare
    // equal to the double 0.3.
    const double pointThree = static_cast<double>(0.3f);
    const double pointSix = static_cast<double>(0.6f);
    const double bendRange = static_cast<double>(0.1667f);
    c[slot::Volume] = 0.5;
    c[slot::FineTune] = 0.5;
    c[slot::Octave] = pointSix;
    c[slot::PortaMode] = pointSix;
    c[slot::LfoRate] = 0.5;
    c[slot::DcoRange] = pointThree;
    for (int on : {+slot::MixSaw, +slot::MixSub, +slot::SubMode, +slot::VcfCutoff, +slot::VcfEnv, +slot::VcfKeyboard,
                   +slot::EnvMode}) {
        c[static_cast<std::size_t>(on)] = 1.0;
    }
    c[slot::EnvDecay] = 0.5;
    c[slot::BendDco] = bendRange;
    c[slot::BendMod] = static_cast<double>(0.1987f);
    // Unused slots that still carry the values of the model the core was measured on.
    c[46] = 1.0;
    c[47] = pointThree;
    c[48] = bendRange;
    return c;
}

// A volume of 0 gives silence and 1 gives 19 / 3.472, a gain of about 5.47.
double brownVolumeGain(double volume) { return (std::pow(20.0, volume) - 1.0) / (std::pow(20.0, 0.5) - 1.0); }

BrownCore::BrownCore() {
    brownLateCurves();  // built here, before any render can be the first to read them
    held_.reserve(kHeldCapacity);
    heldVelocities_.reserve(kHeldCapacity);
    reset();
}

// The sample rate, the tempo and the start counter stay. The smoothed volume, cutoff and mixer
// levels are not cleared here; firstRender_ makes them jump to their controls at the next render.
void BrownCore::reset() {
    controls_ = brownResetControls();
    held_.clear();
    heldVelocities_.clear();
    bendTarget_ = 0.0;
    bend_ = 0.0;
    lastKey_ = 60;
    noteStarted_ = false;
    for (BrownVoice& v : voices_) {
        v = BrownVoice{};
        v.glide.reset(60.0);
    }
    lfo_ = BrownLfo{};
    // The new LFO object has lost the sample period, so it has to be set again.
    lfo_.setSamplePeriod(dt_);
    noise_ = BrownRandom{kNoiseSeed};
    distortion_ = BrownDistortion{};
    firstRender_ = true;
}

void BrownCore::silence() {
    held_.clear();
    heldVelocities_.clear();
    for (BrownVoice& v : voices_) {
        v = BrownVoice{};
        // noteStarted_ and lastKey_ are left alone, so the next note may still glide from the last
        // key.
        v.glide.reset(lastKey_);
    }
    noise_ = BrownRandom{kNoiseSeed};
    distortion_ = BrownDistortion{};
}

void BrownCore::setSampleRate(double rate) {
    sampleRate_ = rate;
    dt_ = 1.0 / rate;
    lfo_.setSamplePeriod(dt_);
}

void BrownCore::setControl(int index, double value) {
    // A NaN has no place in [0, 1]; it would reach integer casts (the LFO sync index).
    if (index < 0 || index >= static_cast<int>(kBrownSlotCount) || std::isnan(value)) return;
    controls_[static_cast<std::size_t>(index)] = std::clamp(value, 0.0, 1.0);
}

void BrownCore::controller(int, int, int) {}

// A voice already on this key comes first, then an idle one, then the one started longest ago. age
// holds the start counter, so the smallest value is the oldest start; whether that voice's key is
// still down is not considered.
BrownVoice& BrownCore::polyVoiceFor(int key) {
    for (BrownVoice& v : voices_) {
        if (v.active && v.key == key) return v;
    }
    for (BrownVoice& v : voices_) {
        if (!v.active) return v;
    }
    BrownVoice* oldest = &voices_[0];
    for (BrownVoice& v : voices_) {
        if (v.age < oldest->age) oldest = &v;
    }
    return *oldest;
}

void BrownCore::noteOn(int channel, int key, int velocity) {
    if (velocity <= 0) {
        noteOff(channel, key);
        return;
    }
    if (brownSwitchOn(controls_[slot::LfoTrigger])) lfo_.restartPhase();
    // Has to be read before the push below, after which the list is never empty.
    const bool legato = !held_.empty();
    held_.push_back({key, channel});
    heldVelocities_.push_back(velocity);
    if (poly()) {
        startVoice(polyVoiceFor(key), key, velocity, channel, false, false);
    } else {
        startVoice(voices_[0], key, velocity, channel, legato, false);
    }
}

// Held notes are matched by key alone; the channel only travels with them.
void BrownCore::noteOff(int, int key) {
    // Searching from the back removes the latest press of the key. With 60, 64, 60 held, releasing
    // 60 gives a distance of 3 and so index 2. Both lists lose the same index, because they are
    // parallel.
    auto it = std::find_if(held_.rbegin(), held_.rend(), [key](const HeldNote& n) { return n.key == key; });
    if (it == held_.rend()) return;
    const auto index = static_cast<std::size_t>(std::distance(it, held_.rend()) - 1);
    held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(index));
    heldVelocities_.erase(heldVelocities_.begin() + static_cast<std::ptrdiff_t>(index));

    if (poly()) {
        for (BrownVoice& v : voices_) {
            // The gate test skips a voice on this key that has already been released.
            if (v.gate && v.key == key) {
                v.release();
                break;
            }
        }
        return;
    }
    BrownVoice& mono = voices_[0];
    if (held_.empty()) {
        if (mono.gate) mono.release();
        return;
    }
    const bool monoKeyHeld =
        std::any_of(held_.begin(), held_.end(), [&](const HeldNote& n) { return n.key == mono.key; });
    // Only losing the sounding key changes the mono voice. With 60 and then 64 held, releasing 60
    // does nothing, while releasing 64 returns to 60 with the velocity 60 was played at.
    if (monoKeyHeld || key != mono.key) return;
    startVoice(mono, held_.back().key, heldVelocities_.back(), held_.back().channel, true, true);
}

void BrownCore::startVoice(BrownVoice& v, int key, int velocity, int channel, bool legato, bool fromStack) {
    double from = key;
    // Poly voices glide from the key started last, whichever voice played it. An active mono voice
    // glides from its current pitch, so a new note in the middle of a glide does not jump.
    if (poly() && noteStarted_) {
        from = lastKey_;
    } else if (v.active) {
        from = v.glide.pitch();
    } else if (noteStarted_) {
        from = lastKey_;
    }

    const double mode = controls_[slot::PortaMode];
    // Below 0.25 only legato notes glide, from 0.75 up every note after the first does, and
    // between them none do. The reset value of 0.6 is in the off range.
    const bool glides = noteStarted_ && (mode < 0.25 ? legato : mode >= 0.75);
    BrownGlide::Plan plan;
    if (glides) {
        plan = BrownGlide::plan(controls_[slot::PortaAmount], brownSwitchOn(controls_[slot::PortaLong]));
    }
    v.glide.start(plan, from, key, dt_);

    v.key = key;
    v.channel = channel;
    v.velocity = velocity;
    // With the control at 1, velocity 64 gives about 0.504; at 0.5 it gives about 0.752, and at 0
    // velocity has no effect.
    v.velocityGain = 1.0 - (1.0 - velocity / 127.0) * controls_[slot::VelVolume];
    v.age = ++startCounter_;

    // Taken before active is set below, because an idle voice must start its envelope in every
    // mode.
    const bool wasActive = v.active;
    if (!wasActive) v.wake();

    // The lower two modes keep the envelope running through legato notes, and the top one restarts
    // it for each new press. A return to a held key never restarts an active voice. The lowest
    // mode differs from the middle one in render, where the LFO can also restart the attack.
    const double envMode = controls_[slot::EnvMode];
    bool retrigger = !wasActive;
    if (wasActive) {
        if (envMode < 0.25) {
            retrigger = !legato;
        } else if (envMode < 0.75) {
            retrigger = !legato && !fromStack;
        } else {
            retrigger = !fromStack;
        }
    }
    if (retrigger) v.envelope.enterAttack();

    v.active = true;
    v.gate = true;
    lastKey_ = key;
    noteStarted_ = true;
}

void BrownCore::render(float* left, float* right, int n) {
    const BrownControls& c = controls_;
    const double volumeTarget = brownVolumeGain(c[slot::Volume]);
    // Starting at the targets avoids an audible sweep up from zero in the first block.
    if (firstRender_) {
        volumeGain_ = volumeTarget;
        cutoff_ = c[slot::VcfCutoff];
        for (std::size_t i = 0; i < mix_.size(); ++i) {
            mix_[i] = c[static_cast<std::size_t>(kMixSlots[i])];
        }
        firstRender_ = false;
    }

    const BrownVoiceBlock block = BrownVoiceBlock::make(c, sampleRate_);
    const BrownLfo::Settings lfoSettings = BrownLfo::settings(
        c[slot::LfoRate], c[slot::LfoWave], brownSwitchOn(c[slot::LfoSync]), brownSwitchOn(c[slot::LfoInvert]), tempo_);
    const BrownDistortion::Settings distortion = BrownDistortion::settings(c[slot::Distortion]);
    const bool lfoRetriggers = c[slot::EnvMode] < 0.25;
    // The share of the remaining distance covered per sample; at 48 kHz the volume coefficient is
    // about 1 / 1104.
    const double volumeCoef = 1.0 - std::exp(-dt_ / kVolumeTime);
    const double cutoffCoef = 1.0 - std::exp(-dt_ / kCutoffTime);
    const double bendCoef = 1.0 - std::exp(-dt_ / kBendTime);
    const double mixStep = dt_ / kMixSlewTime;

    // A voice that has run keeps running (its filter may ring on), so the
    // set is fixed for the block.
    std::array<BrownVoice*, kVoiceCount> running{};
    std::size_t count = 0;
    for (BrownVoice& v : voices_) {
        if (v.active || v.hasRun) running[count++] = &v;
    }
    const std::span<BrownVoice* const> voices(running.data(), count);
    filters_.load(voices);

    for (int i = 0; i < n; ++i) {
        // step comes first in the condition because the LFO has to advance on every sample,
        // whatever the envelope mode.
        if (lfo_.step(lfoSettings, dt_) && lfoRetriggers) {
            for (BrownVoice& v : voices_) {
                if (v.gate) v.envelope.enterAttack();
            }
        }
        volumeGain_ += (volumeTarget - volumeGain_) * volumeCoef;
        cutoff_ += (c[slot::VcfCutoff] - cutoff_) * cutoffCoef;
        for (std::size_t m = 0; m < mix_.size(); ++m) {
            const double target = c[static_cast<std::size_t>(kMixSlots[m])];
            mix_[m] += std::clamp(target - mix_[m], -mixStep, mixStep);
        }
        bend_ += (bendTarget_ - bend_) * bendCoef;

        const BrownVoiceFrame frame{
            .lfo = lfo_.value(),
            .lfoFilter = lfo_.filterValue(),
            .log2Cutoff = cutoffLog2_.at(cutoff_, [](double x) { return std::log2(brownBaseCutoffHz(x)); }),
            .bend = bend_,
            .mixPulse = mix_[0],
            .mixSaw = mix_[1],
            .mixSub = mix_[2],
            .mixNoise = mix_[3],
        };
        // Every voice must be fed before the filters run, and finish needs their output. The
        // voices draw from one noise generator in this order.
        for (std::size_t v = 0; v < count; ++v)
            running[v]->feed(block, frame, noise_, filters_.feed(static_cast<int>(v)));
        filters_.run(block);
        double sum = 0.0;
        for (std::size_t v = 0; v < count; ++v) sum += running[v]->finish(block, filters_.output(static_cast<int>(v)));
        // The distortion sees the sum of all voices, so chords drive it harder; the volume comes
        // after it and does not alter the drive.
        const auto out = static_cast<float>(distortion_.process(sum, distortion) * volumeGain_);
        left[i] = out;
        if (right != nullptr) right[i] = out;
    }
    // Must get the same voices in the same order as load, since the bank knows them by position.
    filters_.store(voices);
}

}  // namespace lr8::synths
