#include "wa/sources/oscillator_bank_node.h"

#include <cmath>

#include "wa/audio_graph.h"
#include "wa/vector/vector_kernels.h"
#include "wa/sources/wave_table_render.h"

namespace lr8::wa {

OscillatorBankNode::OscillatorBankNode(AudioGraph& graph, std::shared_ptr<const OscillatorBankTables> tables)
    : ScheduledSourceNode(graph, 1),
      tables_(std::move(tables)),
      phases_(tables_->partials().size(), 0.0),
      creationFrame_(graph.currentFrame()) {}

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
    const std::vector<OscillatorBankTables::Partial>& partials = tables_->partials();
    for (std::size_t p = 0; p < partials.size(); ++p) {
        if (p == 0) {
            renderPartial(partials[p], phases_[p], span, settingQuantum, out);
            continue;
        }
        renderPartial(partials[p], phases_[p], span, settingQuantum, partialSamples_);
        addVectors(out + span.offset, partialSamples_ + span.offset, out + span.offset, span.count);
    }
}

void OscillatorBankNode::renderPartial(const OscillatorBankTables::Partial& partial, double& phase,
                                       const QuantumSpan& span, bool settingQuantum, float* out) {
    int offset = span.offset;
    int count = span.count;
    const double step = settingQuantum ? 0.0 : partial.step;
    if (span.startOffset > 0.0) {
        // The exact start lies just past this frame: leave it silent.
        out[offset] = 0.0f;
        ++offset;
        --count;
        phase += (1.0 - span.startOffset) * step;
    } else if (span.startOffset < 0.0) {
        phase = -span.startOffset * step;
    }
    const int size = tables_->wave().size();
    phase = wrapPhase(phase, size);
    phase = renderWaveAtFixedStep(settingQuantum ? partial.tablesByIncrement : partial.mixed, size - 1, phase,
                                  partial.increment, out + offset, count);
}

}  // namespace lr8::wa
