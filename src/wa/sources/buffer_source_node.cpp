/*
 * Plays a sample buffer from a fractional read position that advances by the playback rate each
 * frame, blending neighbouring samples. Each quantum the schedule gives a span of frames, which
 * renderBuffer() fills by block copies when rate, position and bounds are whole, else frame by
 * frame. passEnd() wraps a loop or finishes the source, and readIndex_ carries the position into
 * the next quantum until setBuffer() resets it.
 */
#include "wa/sources/buffer_source_node.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "wa/audio_graph.h"

namespace lr8::wa {

namespace {

constexpr double kMaxRate = 1024.0;

bool isWhole(double x) { return x == std::floor(x); }

void zeroRange(float* out, int from, int to) {
    if (to > from) std::memset(out + from, 0, sizeof(float) * static_cast<std::size_t>(to - from));
}

}  // namespace

BufferSourceNode::BufferSourceNode(AudioGraph& graph)
    : ScheduledSourceNode(graph, 1),
      playbackRate(*this, 1.0f, -FLT_MAX, FLT_MAX, AutomationRate::KRate),
      detune(*this, 0.0f, -FLT_MAX, FLT_MAX, AutomationRate::KRate) {}

void BufferSourceNode::setBuffer(std::shared_ptr<const Samples> samples, double sampleRate) {
    buffer_ = std::move(samples);
    bufferSampleRate_ = sampleRate;
    readIndex_ = 0.0;
    // Without a buffer the node counts as silent and may be asleep, so a new one has to wake it.
    wake();
}

bool BufferSourceNode::propagatesSilence() const {
    const int state = playbackState();
    return !((state == kScheduled || state == kPlaying) && buffer_);
}

void BufferSourceNode::process() {
    AudioBus& bus = output(0).bus();
    if (!buffer_) {
        bus.zero();
        return;
    }
    const QuantumSpan span = scheduleQuantum();
    if (span.count > 0 && renderBuffer(bus.channel(0), span.offset, span.count, span.startOffset)) {
        for (int c = 0; c < bus.numberOfChannels(); ++c) bus.markNonSilent(c);
    } else {
        bus.zero();
    }
}

BufferSourceNode::LoopBounds BufferSourceNode::loopBounds(bool looping, std::size_t length) const {
    const double bufferLength = static_cast<double>(length);
    const double start = loopStart.load(std::memory_order_relaxed);
    const double end = loopEnd.load(std::memory_order_relaxed);
    // Bounds left at 0, or out of order, make the loop run over the whole buffer.
    const bool region = (start != 0.0 || end != 0.0) && start >= 0.0 && end > 0.0 && start < end;
    if (!looping || !region) return {bufferLength, bufferLength};
    const double regionEnd = std::min(bufferLength, end * bufferSampleRate_);
    // In a 1000 Hz buffer of at least 500 frames, a loop from 0.1 s to 0.5 s ends at frame 500 and
    // steps back by 400.
    return {regionEnd, regionEnd - start * bufferSampleRate_};
}

// Buffer frames to advance per output frame: a 24000 Hz buffer in a 48000 Hz graph moves 0.5 at
// playback rate 1, and a detune of 1200 cents doubles that to 1. A negative rate is raised to 0,
// which holds the position.
double BufferSourceNode::playbackFrameRate() {
    const double rate =
        bufferSampleRate_ / graph().sampleRate() * playbackRate.value() * std::pow(2.0, detune.value() / 1200.0);
    // A NaN rate would send the read position out of the buffer: hold still.
    if (std::isnan(rate)) return 0.0;
    return std::clamp(rate, 0.0, kMaxRate);
}

// Returns whether rendering may go on. Subtracting delta, rather than jumping to the loop start,
// keeps the fraction: with end 500 and delta 400, a position of 500.25 becomes 100.25. Without a
// loop, the frames from from to to are zeroed and the source finishes.
bool BufferSourceNode::passEnd(double& t, const LoopBounds& bounds, bool looping, float* out, int from, int to) {
    if (t < bounds.end) return true;
    t -= bounds.delta;
    if (looping) return true;
    zeroRange(out, from, to);
    finish();
    return false;
}

bool BufferSourceNode::renderBuffer(float* out, int offset, int count, double startOffset) {
    const Samples& samples = *buffer_;
    const float* buf = samples.data();
    const std::size_t length = samples.size();
    const bool looping = loop.load(std::memory_order_relaxed);
    const LoopBounds bounds = loopBounds(looping, length);

    // The loop settings can change during playback and leave the position at or past the new end;
    // it then restarts at the loop start, at most on the last frame.
    if (looping && readIndex_ >= bounds.end) {
        const double start = loopStart.load(std::memory_order_relaxed);
        readIndex_ = std::min(start < 0.0 ? 0.0 : start * bufferSampleRate_, static_cast<double>(length) - 1.0);
    }
    const double rate = playbackFrameRate();
    // passEnd() subtracts delta once per step, which could not bring back a step longer than the
    // loop. The caller zeroes the bus instead.
    if (bounds.delta < rate) return false;

    double t = readIndex_;
    // A negative offset means the exact start lies before this frame: at rate 2 and offset -0.25,
    // reading begins 0.5 frames further in.
    if (startOffset < 0.0 && rate != 0.0) t += std::fabs(rate * startOffset);

    const int stop = offset + count;
    int write = offset;
    if (rate == 1.0 && isWhole(t) && isWhole(bounds.delta) && isWhole(bounds.end)) {
        // Whole frames at the buffer's own pace: plain block copies.
        while (write < stop) {
            // Stops at the nearer of the span's end and the playback end: with 128 frames wanted
            // and 50 left, it copies 50, and a loop then wraps and copies on.
            const int run = static_cast<int>(std::min<double>(stop - write, std::max(0.0, bounds.end - t)));
            std::memcpy(out + write, buf + static_cast<std::size_t>(t), sizeof(float) * static_cast<std::size_t>(run));
            write += run;
            t += run;
            if (!passEnd(t, bounds, looping, out, write, stop)) break;
        }
    } else {
        for (; write < stop; ++write) {
            const double whole = std::floor(t);
            // Checked before the cast: a position off the buffer (an empty
            // one has no frames at all) ends the quantum's rendering.
            if (!(whole >= 0.0 && whole < static_cast<double>(length))) {
                zeroRange(out, write, stop);
                break;
            }
            const std::size_t i = static_cast<std::size_t>(whole);
            const double f = t - whole;
            std::size_t i2 = i + 1;
            // Past the last frame a loop blends with its start: with 500 frames and delta 400,
            // position 499.5 gives 100.5, so index 100. Without a loop i2 stays at i, and the
            // sample below continues the slope of the last two.
            if (i2 >= length) i2 = looping ? static_cast<std::size_t>(std::max(0.0, t + 1.0 - bounds.delta)) : i;
            if (i2 >= length) {
                zeroRange(out, write, stop);
                break;
            }
            const double sample =
                (i2 == i && i >= 1) ? buf[i] + (buf[i] - buf[i - 1]) * f : (1.0 - f) * buf[i] + f * buf[i2];
            out[write] =
                static_cast<float>(std::clamp(sample, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
            t += rate;
            if (!passEnd(t, bounds, looping, out, write + 1, stop)) break;
        }
    }
    readIndex_ = t;
    return true;
}

}  // namespace lr8::wa
