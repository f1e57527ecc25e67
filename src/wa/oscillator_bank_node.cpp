#include "wa/oscillator_bank_node.h"

#include <cmath>

#include "wa/audio_graph.h"
#include "wa/periodic_wave_cache.h"
#include "wa/vector_kernels.h"
#include "wa/wave_table_render.h"

namespace lr8::wa {

OscillatorBankNode::OscillatorBankNode(AudioGraph& graph, OscillatorType type, const std::vector<float>& frequencies)
    : ScheduledSourceNode(graph, 1),
      wave_(sharedPeriodicWave(static_cast<float>(graph.sampleRate()), type)),
      creationFrame_(graph.currentFrame()) {
    const float nyquist = static_cast<float>(graph.sampleRate()) / 2.0f;
    const float rateScale = wave_->rateScale();
    partials_.reserve(frequencies.size());
    for (float f : frequencies) {
        f = std::isnan(f) ? nyquist : std::fmin(std::fmax(f, -nyquist), nyquist);
        const float increment = f * rateScale;
        partials_.push_back({increment, static_cast<double>(f) * rateScale, wave_->waveDataForFrequency(f),
                             wave_->waveDataForIncrement(increment)});
    }
}

bool OscillatorBankNode::propagatesSilence() const {
    const int state = playbackState();
    return state == kUnscheduled || state == kFinished;
}

void OscillatorBankNode::process() {
    const QuantumSpan span = scheduleQuantum();
    if (span.count == 0) return;
    AudioBus& bus = output(0).bus();
    bus.markNonSilent(0);
    float* out = bus.channel(0);
    // An oscillator whose frequency was set while the graph clock stood at
    // this quantum sees the setting as automation within it and plays it on
    // its per-frame path: tables chosen from the phase step, and the start's
    // sub-frame offset left out. The bank plays that quantum alike.
    const bool settingQuantum = graph().currentFrame() == creationFrame_;
    // The sum as an input adds its sources' buses: the first one copied,
    // each next one added to the total.
    for (std::size_t p = 0; p < partials_.size(); ++p) {
        if (p == 0) {
            renderPartial(partials_[p], span, settingQuantum, out);
            continue;
        }
        renderPartial(partials_[p], span, settingQuantum, partialSamples_);
        addVectors(out + span.offset, partialSamples_ + span.offset, out + span.offset, span.count);
    }
}

void OscillatorBankNode::renderPartial(Partial& partial, const QuantumSpan& span, bool settingQuantum, float* out) {
    int offset = span.offset;
    int count = span.count;
    const double step = settingQuantum ? 0.0 : partial.step;
    if (span.startOffset > 0.0) {
        // The exact start lies just past this frame: leave it silent.
        out[offset] = 0.0f;
        ++offset;
        --count;
        partial.phase += (1.0 - span.startOffset) * step;
    } else if (span.startOffset < 0.0) {
        partial.phase = -span.startOffset * step;
    }
    const int size = wave_->size();
    partial.phase = wrapPhase(partial.phase, size);
    partial.phase = renderWaveAtFixedStep(settingQuantum ? partial.tablesByIncrement : partial.tables, size - 1,
                                          partial.phase, partial.increment, out + offset, count);
}

}  // namespace lr8::wa
