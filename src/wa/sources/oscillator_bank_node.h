#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "wa/sources/oscillator_bank_tables.h"
#include "wa/sources/scheduled_source_node.h"

namespace lr8::wa {

// Several oscillators of one type at fixed frequencies, started and stopped
// together and summed, as one node: the sound of one OscillatorNode per
// frequency (each given its frequency with setValue as it is created, detune
// 0) connected in the list's order into one input, without a node, a bus and
// a sum per oscillator, and reading one premixed table per partial where an
// oscillator reads two (see OscillatorBankTables). One output of one channel.
class OscillatorBankNode : public ScheduledSourceNode {
public:
    // Control thread. A negative frequency plays its waveform backwards.
    OscillatorBankNode(AudioGraph& graph, std::shared_ptr<const OscillatorBankTables> tables);

    void process() override;
    bool propagatesSilence() const override;

private:
    // Renders one partial's frames of the span into out.
    void renderPartial(const OscillatorBankTables::Partial& partial, double& phase, const QuantumSpan& span,
                       bool settingQuantum, float* out);

    std::shared_ptr<const OscillatorBankTables> tables_;
    std::vector<double> phases_;  // per partial
    std::uint64_t creationFrame_;
    alignas(32) float partialSamples_[kQuantumFrames];
};

}  // namespace lr8::wa
