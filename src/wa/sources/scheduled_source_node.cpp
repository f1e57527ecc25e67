/*
 * Turns start and stop times in seconds into the span of frames a source renders in each quantum.
 * Control calls store the times and wake the node; scheduleQuantum() then compares their frame
 * numbers with the current quantum, silences what lies outside and advances the state. A start
 * must come before a stop, since stop() does nothing while the source is unscheduled.
 */
#include "wa/sources/scheduled_source_node.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "wa/audio_graph.h"
#include "wa/effects/delay_line.h"

namespace lr8::wa {

namespace {

constexpr double kNoEndTime = -1.0;

void zeroFrames(AudioBus& bus, int from, int to) {
    for (int c = 0; c < bus.numberOfChannels(); ++c) {
        std::memset(bus.channel(c) + from, 0, sizeof(float) * static_cast<std::size_t>(to - from));
    }
}

}  // namespace

ScheduledSourceNode::ScheduledSourceNode(AudioGraph& graph, int outputChannelCount)
    : Node(graph, 0, 1, outputChannelCount) {}

void ScheduledSourceNode::start(double when) {
    if (!(when >= 0.0) || playbackState() != kUnscheduled) return;
    startTime_.store(std::max(graph().currentTime(), when), std::memory_order_relaxed);
    // Stored after the start time with release order: a thread that reads kScheduled through
    // playbackState() also sees that time.
    playbackState_.store(kScheduled, std::memory_order_release);
    wake();
}

void ScheduledSourceNode::stop(double when) {
    if (playbackState() == kUnscheduled || when < 0.0) return;
    endTime_.store(std::isnan(when) ? 0.0 : when, std::memory_order_relaxed);
    wake();
}

std::uint64_t ScheduledSourceNode::FrameOfTime::operator()(double seconds, float sampleRate) {
    // The rate is the graph's and never changes; NaN never equals itself.
    if (!(seconds == seconds_)) {
        seconds_ = seconds;
        frame_ = DelayLine::framesFor(seconds, sampleRate);
    }
    return frame_;
}

ScheduledSourceNode::QuantumSpan ScheduledSourceNode::scheduleQuantum() {
    AudioBus& out = output(0).bus();
    const float sampleRate = static_cast<float>(graph().sampleRate());
    const std::uint64_t quantumStart = graph().currentFrame();
    const std::uint64_t quantumEnd = quantumStart + kQuantumFrames;

    int state = playbackState();
    if (state == kUnscheduled) {
        out.zero();
        return {};
    }
    const double startTime = startTime_.load(std::memory_order_relaxed);
    const double endTime = endTime_.load(std::memory_order_relaxed);
    const bool hasEnd = endTime != kNoEndTime;
    const std::uint64_t startFrame = startFrame_(startTime, sampleRate);
    const std::uint64_t endFrame = hasEnd ? endFrame_(endTime, sampleRate) : 0;

    // Also catches a stop that falls before the start: the source then finishes without having
    // played a frame.
    if (hasEnd && endFrame <= quantumStart) state = kFinished;
    if (state == kFinished || startFrame >= quantumEnd) {
        if (state == kFinished) finish();
        out.zero();
        return {};
    }

    QuantumSpan span;
    // Only the first playing quantum gets a startOffset; later ones find kPlaying here and keep 0.
    if (state == kScheduled) {
        state = kPlaying;
        span.startOffset = startTime * static_cast<double>(sampleRate) - static_cast<double>(startFrame);
    }
    span.offset = startFrame > quantumStart ? static_cast<int>(startFrame - quantumStart) : 0;
    span.count = kQuantumFrames - span.offset;
    if (span.offset > 0) {
        for (int c = 0; c < out.numberOfChannels(); ++c) out.markNonSilent(c);
        zeroFrames(out, 0, span.offset);
    }
    // A stop exactly at quantumEnd leaves this quantum whole, and the next call finishes the
    // source.
    if (hasEnd && endFrame < quantumEnd) {
        const int stopAt = static_cast<int>(endFrame - quantumStart);
        zeroFrames(out, stopAt, kQuantumFrames);
        // With 128-frame quanta, a start at 40 and a stop at 100 give 88 - 28 = 60 frames. A stop
        // before the start within the quantum would go negative, hence the floor of 0.
        span.count = std::max(0, span.count - (kQuantumFrames - stopAt));
        state = kFinished;
    }
    playbackState_.store(state, std::memory_order_release);
    return span;
}

}  // namespace lr8::wa
