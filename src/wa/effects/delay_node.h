#pragma once

#include <memory>
#include <vector>

#include "wa/audio_param.h"
#include "wa/effects/delay_line.h"
#include "wa/node.h"

namespace lr8::wa {

// Delays its input by an automatable, fractional time of up to maxDelayTime.
// One DelayLine per channel; a channel-count change rebuilds them empty.
class DelayNode : public Node {
public:
    // The longest delay a node accepts, exclusive, in seconds.
    static constexpr double kLimit = 180.0;

    // Throws std::invalid_argument unless 0 < maxDelayTime < kLimit, as the
    // Web Audio model refuses any other maximum.
    DelayNode(AudioGraph& graph, double maxDelayTime);

    void checkNumberOfChannelsForInput(NodeInput& input) override;
    void process() override;
    void processOnlyAudioParams() override;
    bool automationIsIdle() override;
    void pullInputs() override;
    double tailTime() const override { return maxDelayTime_; }

    double maxDelayTime() const { return maxDelayTime_; }
    int lineCount() const { return static_cast<int>(lines_.size()); }
    const DelayLine& line(int index) const { return *lines_[index]; }

    // Default 0, range 0 .. maxDelayTime, a-rate.
    AudioParam delayTime;

private:
    void rebuildLines(int channels);

    double maxDelayTime_;
    std::vector<std::unique_ptr<DelayLine>> lines_;
    alignas(32) float scratch_[kQuantumFrames];
};

}  // namespace lr8::wa
