#pragma once

#include <atomic>
#include <cstdint>
#include <limits>

#include "wa/node.h"

namespace lr8::wa {

// Where a source stands in its life; it only ever moves forward.
enum PlaybackState : int { kUnscheduled = 0, kScheduled = 1, kPlaying = 2, kFinished = 3 };

// Base of the nodes that play on their own from a start time to an optional
// stop time (oscillators, buffer players). It decides, quantum by quantum,
// which frames the source renders.
//
// start() and stop() run on control threads with the graph mutex held; the
// audio thread reads the times and advances the state, hence atomics.
class ScheduledSourceNode : public Node {
public:
    // No inputs, one output of outputChannelCount channels.
    ScheduledSourceNode(AudioGraph& graph, int outputChannelCount);

    // Ignored unless the source is unscheduled and when >= 0; a time in the
    // past starts it at the current graph time.
    void start(double when);
    // Ignored on an unscheduled source and for when < 0; NaN stops at 0.
    // May be called again to move the stop time.
    void stop(double when);

    int playbackState() const { return playbackState_.load(std::memory_order_acquire); }
    double startTime() const { return startTime_.load(std::memory_order_relaxed); }
    // -1 while no stop time is set.
    double endTime() const { return endTime_.load(std::memory_order_relaxed); }

protected:
    // The part of the current quantum that the source renders.
    struct QuantumSpan {
        // First frame to render; the frames before it are already zeroed.
        int offset = 0;
        // Frames to render from offset; 0 leaves the output zeroed.
        int count = 0;
        // On the first quantum: how far the exact start time lies past the
        // start frame (usually <= 0); 0 afterwards.
        double startOffset = 0.0;
    };

    // Audio thread, once per quantum before rendering. Zeroes what the
    // source must not play (all of it before the start and after the stop)
    // and moves the state to playing and finished.
    QuantumSpan scheduleQuantum();
    // Audio thread: the source has played to its end and stays silent.
    void finish() { playbackState_.store(kFinished, std::memory_order_release); }

private:
    // DelayLine::framesFor of the last time asked (audio thread): the start
    // and the stop change seldom, their frames are wanted every quantum.
    class FrameOfTime {
    public:
        std::uint64_t operator()(double seconds, float sampleRate);

    private:
        double seconds_ = std::numeric_limits<double>::quiet_NaN();
        std::uint64_t frame_ = 0;
    };

    std::atomic<double> startTime_{0.0};
    std::atomic<double> endTime_{-1.0};
    std::atomic<int> playbackState_{kUnscheduled};
    FrameOfTime startFrame_;
    FrameOfTime endFrame_;
};

}  // namespace lr8::wa
