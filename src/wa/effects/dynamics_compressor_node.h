#pragma once

#include "wa/audio_param.h"
#include "wa/effects/compressor_kernel.h"
#include "wa/node.h"

namespace lr8::wa {

// Stereo-linked look-ahead compressor (CompressorKernel) with k-rate
// threshold, knee, ratio, attack and release. Always two output channels.
class DynamicsCompressorNode : public Node {
public:
    static constexpr double kTailSeconds = 1.625;

    explicit DynamicsCompressorNode(AudioGraph& graph);

    void process() override;
    void processOnlyAudioParams() override;
    bool automationIsIdle() override;
    double tailTime() const override { return kTailSeconds; }
    double latencyTime() const override;

    const CompressorKernel& kernel() const { return kernel_; }

    // dB; default -24, range -100 .. 0.
    AudioParam threshold;
    // dB; default 30, range 0 .. 40.
    AudioParam knee;
    // Default 12, range 1 .. 20.
    AudioParam ratio;
    // Seconds; default 0.003, range 0 .. 1.
    AudioParam attack;
    // Seconds; default 0.25, range 0 .. 1.
    AudioParam release;

private:
    CompressorKernel kernel_;
    alignas(32) float scratch_[kQuantumFrames];
};

}  // namespace lr8::wa
