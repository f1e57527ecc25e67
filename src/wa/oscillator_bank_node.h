#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "wa/periodic_wave.h"
#include "wa/scheduled_source_node.h"

namespace lr8::wa {

// Several oscillators of one type at fixed frequencies, started and stopped
// together and summed, as one node: the sound of one OscillatorNode per
// frequency (each given its frequency with setValue as it is created, detune
// 0) connected in the list's order into one input, to the bit, without a
// node, a bus and a sum per oscillator. One output of one channel.
class OscillatorBankNode : public ScheduledSourceNode {
public:
    // Control thread: may build the wave on first use of (sample rate, type).
    // Frequencies in Hz, limited to +-Nyquist (NaN plays Nyquist); a negative
    // one plays its waveform backwards.
    OscillatorBankNode(AudioGraph& graph, OscillatorType type, const std::vector<float>& frequencies);

    void process() override;
    bool propagatesSilence() const override;

private:
    struct Partial {
        float increment;  // table samples per frame
        double step;      // the same, as the start offset scales it
        PeriodicWave::WaveData tables;
        // What an oscillator reads in the quantum its frequency was set in
        // (see process()).
        PeriodicWave::WaveData tablesByIncrement;
        double phase = 0.0;
    };

    // Renders one partial's frames of the span into out.
    void renderPartial(Partial& partial, const QuantumSpan& span, bool settingQuantum, float* out);

    std::shared_ptr<const PeriodicWave> wave_;
    std::vector<Partial> partials_;
    std::uint64_t creationFrame_;
    alignas(32) float partialSamples_[kQuantumFrames];
};

}  // namespace lr8::wa
