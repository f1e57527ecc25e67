#pragma once

#include <limits>
#include <memory>

#include "wa/audio_param.h"
#include "wa/sources/periodic_wave.h"
#include "wa/sources/scheduled_source_node.h"

namespace lr8::wa {

// Plays one of the basic waveforms (OscillatorType) without aliasing, from
// the band-limited tables of the shared PeriodicWave of its type, at an
// automatable frequency and detune. One output of one channel.
class OscillatorNode : public ScheduledSourceNode {
public:
    // Control thread: may build the wave on first use of (sample rate, type).
    OscillatorNode(AudioGraph& graph, OscillatorType type);

    void process() override;
    bool propagatesSilence() const override;

    const PeriodicWave& wave() const { return *wave_; }

    // Hz; default 440, range -Nyquist .. Nyquist, a-rate. A negative
    // frequency plays the waveform backwards.
    AudioParam frequency;
    // Cents; default 0, a-rate.
    AudioParam detune;

private:
    // Fills phaseIncrements_ when either parameter changes within the
    // quantum and returns true; otherwise returns false and leaves the
    // per-quantum frequency in kRateFrequency_.
    bool computePhaseIncrements();
    // Frequency and detune of the quantum as one value, within +-Nyquist.
    float kRateFrequency();
    void renderKRate(float* out, int count, float frequency);
    void renderARate(float* out, int count, const float* increments);
    // Whether every step of the quantum goes forwards, at most at Nyquist,
    // and reads linearly: then the glide renders in passes of several frames.
    bool readsGlideLinearly(const float* increments, int count) const;
    void renderGlide(float* out, int count, const float* increments);

    std::shared_ptr<const PeriodicWave> wave_;
    float nyquist_;
    double readIndex_ = 0.0;
    float kRateFrequency_ = 0.0f;
    // The last frequency renderKRate chose tables for (NaN: none yet).
    float tableFrequency_ = std::numeric_limits<float>::quiet_NaN();
    PeriodicWave::WaveData tableData_{};
    alignas(32) float phaseIncrements_[kQuantumFrames];
    alignas(32) float detuneValues_[kQuantumFrames];
};

}  // namespace lr8::wa
