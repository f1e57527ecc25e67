#pragma once

#include "json/lr8_assert.h"
#include "wa/render_quantum.h"

namespace lr8::wa {

// How a bus is mixed into one with a different channel count.
enum class ChannelInterpretation : int { Speakers = 0, Discrete = 1 };

// One quantum of one or two channels. Storage for two channels always exists
// and is 32-byte aligned, so buses are never reallocated while rendering.
//
// Invariant: a channel whose silent flag is set holds 128 zeros.
class AudioBus {
public:
    static constexpr int kMaxChannels = 2;

    explicit AudioBus(int numberOfChannels = 1);

    int numberOfChannels() const { return numberOfChannels_; }
    // n is limited to 1..2. No change when equal; otherwise both channels are
    // zeroed and silent.
    void setNumberOfChannels(int n);

    float* channel(int c) {
        LR8_ASSERT(c >= 0 && c < kMaxChannels);
        return channels_[c].data;
    }
    const float* channel(int c) const {
        LR8_ASSERT(c >= 0 && c < kMaxChannels);
        return channels_[c].data;
    }
    bool isSilent(int c) const {
        LR8_ASSERT(c >= 0 && c < kMaxChannels);
        return channels_[c].silent;
    }
    // True when every one of the bus's channels is silent.
    bool isSilent() const;
    // The caller is about to write the channel: it no longer counts as silent.
    void markNonSilent(int c) {
        LR8_ASSERT(c >= 0 && c < kMaxChannels);
        channels_[c].silent = false;
    }
    // Zeroes every non-silent channel and marks every channel silent.
    void zero();

    // Adds source channel sourceChannel into destination channel
    // destinationChannel of this bus, keeping silent channels cheap.
    void sumChannel(int destinationChannel, const AudioBus& source, int sourceChannel);
    // Up/down-mixes source into this bus (adds).
    void sumFrom(const AudioBus& source, ChannelInterpretation interpretation);
    // zero() then sumFrom(source, Speakers); nothing when source is this bus.
    void copyFrom(const AudioBus& source);
    // Each channel i becomes gain * source channel i.
    void copyWithGain(const AudioBus& source, float gain);
    // The first count frames of each channel become source * gains, frame by
    // frame; a source with another channel count is read from its channel 0.
    void copyWithSampleAccurateGain(const AudioBus& source, const float* gains, int count);
    // copyWithSampleAccurateGain over the whole quantum with every gain equal
    // to gain: the same results, bit for bit, with one multiplier.
    void copyWithUniformGain(const AudioBus& source, float gain);

private:
    // Zeroes both channels, whatever their flags, and marks them silent.
    void clearAll();
    // Each channel's first count frames become scale(source channel) (a
    // source of another channel count is read from its channel 0); a silent
    // source over the whole quantum zeroes the bus instead.
    template <class Scale>
    void copyScaled(const AudioBus& source, int count, Scale scale);

    struct Channel {
        alignas(32) float data[kQuantumFrames];
        bool silent;
    };

    int numberOfChannels_;
    Channel channels_[kMaxChannels];
};

}  // namespace lr8::wa
