#pragma once

#include <array>
#include <atomic>
#include <vector>

#include "wa/node.h"
#include "wa/effects/wave_shaper_kernel.h"

namespace lr8::wa {

// Applies a transfer curve to every sample, optionally at two or four times
// the sample rate (OverSampleType) to keep the harmonics it creates from
// aliasing. An empty curve passes the signal through.
class WaveShaperNode : public Node {
public:
    explicit WaveShaperNode(AudioGraph& graph);

    void checkNumberOfChannelsForInput(NodeInput& input) override;
    void process() override;
    void pullInputs() override;
    double tailTime() const override { return tailTime_.load(std::memory_order_relaxed); }
    double latencyTime() const override { return latency_.load(std::memory_order_relaxed); }

    // For building the chain, graph mutex held, before the node renders: the
    // curve has no lock of its own. A curve that maps 0 to a non-zero value
    // makes the tail infinite.
    void setCurve(const std::vector<float>& curve);
    const std::vector<float>& curve() const { return curve_; }
    // Graph mutex held. Allocates the samplers on first use of 2x or 4x;
    // switching to none silences them, switching to 2x silences the 4x pair.
    void setOversample(int mode);
    int oversample() const { return oversample_.load(std::memory_order_acquire); }
    int kernelCount() const { return kernelChannels_; }

private:
    enum PendingClear : int { kClearNothing = 0, kClear4x = 1, kClearAll = 3 };

    std::vector<float> curve_;
    std::atomic<int> oversample_{kOverSampleNone};
    std::atomic<int> pendingClear_{kClearNothing};
    // Set once the samplers exist; only then does the audio thread touch them.
    std::atomic<bool> samplersReady_{false};
    std::atomic<double> tailTime_{0.0};
    std::atomic<double> latency_{0.0};
    // Storage for the most channels a bus can have; the first kernelChannels_
    // are in use, so channel changes on the audio thread allocate nothing.
    std::array<WaveShaperKernel, AudioBus::kMaxChannels> kernels_;
    int kernelChannels_ = 1;
};

}  // namespace lr8::wa
