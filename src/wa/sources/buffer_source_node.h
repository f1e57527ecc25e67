#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "wa/audio_param.h"
#include "wa/sources/scheduled_source_node.h"

namespace lr8::wa {

// Plays a one-channel buffer of samples once or in a loop, at a rate set by
// the playback rate, the detune and the ratio of the buffer's sample rate to
// the graph's. One output of one channel.
class BufferSourceNode : public ScheduledSourceNode {
public:
    using Samples = std::vector<float>;

    explicit BufferSourceNode(AudioGraph& graph);

    // Graph mutex held, before the node is started: replaces the buffer
    // (releasing the previous one) and rewinds to its first frame.
    void setBuffer(std::shared_ptr<const Samples> samples, double sampleRate);

    void process() override;
    bool propagatesSilence() const override;

    // Where playing stands, in buffer frames.
    double readIndex() const { return readIndex_; }

    // Default 1, the whole float range, k-rate.
    AudioParam playbackRate;
    // Cents; default 0, the whole float range, k-rate.
    AudioParam detune;

    // Set by the owner (graph mutex held); read by the audio thread. With
    // loop set and loopStart = loopEnd = 0 the whole buffer loops; a valid
    // region (0 <= loopStart < loopEnd, in seconds) loops just that.
    std::atomic<bool> loop{false};
    std::atomic<double> loopStart{0.0};
    std::atomic<double> loopEnd{0.0};

private:
    struct LoopBounds {
        double end;
        double delta;
    };
    LoopBounds loopBounds(bool looping, std::size_t length) const;
    double playbackFrameRate();
    // Writes count frames from offset; false when nothing could be played.
    bool renderBuffer(float* out, int offset, int count, double startOffset);
    // The end-of-buffer jump: false (and the rest of the quantum zeroed) when
    // a one-shot source has just finished.
    bool passEnd(double& t, const LoopBounds& bounds, bool looping, float* out, int from, int to);

    std::shared_ptr<const Samples> buffer_;
    double bufferSampleRate_ = 44100.0;
    double readIndex_ = 0.0;
};

}  // namespace lr8::wa
