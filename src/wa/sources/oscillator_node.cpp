#include "wa/sources/oscillator_node.h"

#include <cfloat>
#include <cmath>

#include "wa/audio_graph.h"
#include "wa/sources/periodic_wave_cache.h"
#include "wa/sources/periodic_wave_interpolation.h"
#include "wa/sources/wave_table_render.h"

namespace lr8::wa {

namespace {

// About +-153600 cents: the detune whose factor still fits a float.
const float kDetuneLimit = 1200.0f * std::log2(FLT_MAX);
// 1 / 1200 as the per-frame detune factor rounds it.
constexpr float kOctavesPerCent = 0.00083333335f;

// Limits a frequency (or phase step) to +-limit; NaN becomes +limit.
float limitToNyquist(float value, float limit) {
    if (std::isnan(value)) return limit;
    return std::fmin(std::fmax(value, -limit), limit);
}

}  // namespace

OscillatorNode::OscillatorNode(AudioGraph& graph, OscillatorType type)
    : ScheduledSourceNode(graph, 1),
      frequency(*this, 440.0f, -static_cast<float>(graph.sampleRate()) / 2.0f,
                static_cast<float>(graph.sampleRate()) / 2.0f, AutomationRate::ARate),
      detune(*this, 0.0f, -kDetuneLimit, kDetuneLimit, AutomationRate::ARate),
      wave_(sharedPeriodicWave(static_cast<float>(graph.sampleRate()), type)),
      nyquist_(static_cast<float>(graph.sampleRate()) / 2.0f) {}

bool OscillatorNode::propagatesSilence() const {
    const int state = playbackState();
    return state == kUnscheduled || state == kFinished;
}

bool OscillatorNode::computePhaseIncrements() {
    float scale = wave_->rateScale();
    bool sampleAccurate = false;
    if (frequency.hasSampleAccurateValues() && frequency.automationRate() == AutomationRate::ARate) {
        frequency.computeValues(phaseIncrements_, kQuantumFrames);
        sampleAccurate = true;
    } else {
        kRateFrequency_ = frequency.value();
        scale *= kRateFrequency_;
    }

    if (detune.hasSampleAccurateValues() && detune.automationRate() == AutomationRate::ARate) {
        float* factors = sampleAccurate ? detuneValues_ : phaseIncrements_;
        detune.computeValues(factors, kQuantumFrames);
        for (int j = 0; j < kQuantumFrames; ++j) factors[j] = std::exp2(factors[j] * kOctavesPerCent);
        if (sampleAccurate) {
            for (int j = 0; j < kQuantumFrames; ++j) phaseIncrements_[j] *= detuneValues_[j];
        }
        sampleAccurate = true;
    } else {
        if (!sampleAccurate) return false;
        scale *= std::exp2(detune.value() / 1200.0f);
    }

    // The scale multiplies after the limit, so a NaN frequency or a detune
    // beyond the float range makes it NaN or infinite; such a step would leave
    // the phase NaN for good. It plays at Nyquist instead, as a NaN frequency
    // does on the per-quantum path.
    const float nyquistStep = nyquist_ * wave_->rateScale();
    for (float& increment : phaseIncrements_) {
        increment = limitToNyquist(increment, nyquist_) * scale;
        if (!std::isfinite(increment)) increment = limitToNyquist(increment, nyquistStep);
    }
    return true;
}

float OscillatorNode::kRateFrequency() {
    return limitToNyquist(kRateFrequency_ * std::exp2(detune.value() / 1200.0f), nyquist_);
}

void OscillatorNode::process() {
    QuantumSpan span = scheduleQuantum();
    if (span.count == 0) return;
    AudioBus& bus = output(0).bus();
    bus.markNonSilent(0);
    float* out = bus.channel(0);

    const bool sampleAccurate = computePhaseIncrements();
    const float f = sampleAccurate ? 0.0f : kRateFrequency();
    const double step = static_cast<double>(f) * wave_->rateScale();
    if (span.startOffset > 0.0) {
        // The exact start lies just past this frame: leave it silent.
        out[span.offset] = 0.0f;
        ++span.offset;
        --span.count;
        readIndex_ += (1.0 - span.startOffset) * step;
    } else if (span.startOffset < 0.0) {
        readIndex_ = -span.startOffset * step;
    }
    readIndex_ = wrapPhase(readIndex_, wave_->size());

    if (sampleAccurate) {
        renderARate(out + span.offset, span.count, phaseIncrements_ + span.offset);
    } else {
        renderKRate(out + span.offset, span.count, f);
    }
    for (int c = 0; c < bus.numberOfChannels(); ++c) bus.markNonSilent(c);
}

void OscillatorNode::renderKRate(float* out, int count, float f) {
    // Choosing the tables takes a logarithm: done again only when f changes.
    if (!(f == tableFrequency_)) {
        tableFrequency_ = f;
        tableData_ = wave_->waveDataForFrequency(f);
    }
    const PeriodicWave::WaveData data = tableData_;
    const float increment = f * wave_->rateScale();
    readIndex_ = renderWaveAtFixedStep(data, wave_->size() - 1, readIndex_, increment, out, count);
}

void OscillatorNode::renderARate(float* out, int count, const float* increments) {
    if (count <= 0) return;
    const PeriodicWave& wave = *wave_;
    const int mask = wave.size() - 1;
    const double size = wave.size();
    if (readsGlideLinearly(increments, count)) {
        renderGlide(out, count, increments);
        return;
    }
    double x = readIndex_;
    // Neighbouring frames usually share a step: choose tables only on change.
    float tableIncrement = increments[0];
    PeriodicWave::WaveData data = wave.waveDataForIncrement(tableIncrement);
    for (int j = 0; j < count; ++j) {
        const float increment = increments[j];
        if (increment != tableIncrement) {
            tableIncrement = increment;
            data = wave.waveDataForIncrement(increment);
        }
        switch (interpolationFor(std::fabs(increment))) {
            case WaveInterpolation::Linear: out[j] = waveSample<WaveInterpolation::Linear>(data, mask, x); break;
            case WaveInterpolation::ThreePoint:
                out[j] = waveSample<WaveInterpolation::ThreePoint>(data, mask, x);
                break;
            case WaveInterpolation::FivePoint: out[j] = waveSample<WaveInterpolation::FivePoint>(data, mask, x); break;
        }
        x = wrapPhase(x + increment, size);
    }
    readIndex_ = x;
}

bool OscillatorNode::readsGlideLinearly(const float* increments, int count) const {
    const float largest = 0.5f * static_cast<float>(wave_->size());
    for (int j = 0; j < count; ++j) {
        const float increment = increments[j];
        if (!(increment <= largest) || interpolationFor(increment) != WaveInterpolation::Linear) return false;
    }
    return true;
}

void OscillatorNode::renderGlide(float* out, int count, const float* increments) {
    // The phases first (the same running sum as frame by frame), then every
    // frame's tables, then the reads, each pass a few frames at a time.
    const double size = wave_->size();
    alignas(16) double phases[kQuantumFrames];
    double x = readIndex_;
    for (int j = 0; j < count; ++j) {
        phases[j] = x;
        x = wrapPhase(x + increments[j], size);
    }
    readIndex_ = x;
    alignas(16) int higherOffsets[kQuantumFrames];
    alignas(16) int lowerOffsets[kQuantumFrames];
    alignas(16) float factors[kQuantumFrames];
    wave_->tablesForSteps(increments, count, higherOffsets, lowerOffsets, factors);
    readLinearAcrossTables(wave_->tableData(), wave_->size() - 1, phases, higherOffsets, lowerOffsets, factors, out,
                           count);
}

}  // namespace lr8::wa
