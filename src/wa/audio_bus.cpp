/*
 * Mixes, copies and scales buses of one quantum while keeping a silent flag per channel, so that
 * work on channels of zeros can be skipped. Unscaled sums go through sumChannel, which turns the
 * first addition into a silent channel into a plain copy; copyScaled takes the multiplication as a
 * callable. Paths that write source samples leave the flag cleared, and a flag is set only over
 * zeroed data, because the mixing code reads flagged channels as zeros.
 */
#include "wa/audio_bus.h"

#include <algorithm>
#include <cstring>

#include "wa/vector/vector_kernels.h"

namespace lr8::wa {

namespace {
void zeroFrames(float* data) { std::memset(data, 0, sizeof(float) * kQuantumFrames); }
}  // namespace

AudioBus::AudioBus(int numberOfChannels) : numberOfChannels_(std::clamp(numberOfChannels, 1, kMaxChannels)) {
    // The channels have no initialiser, so zero() would test flags that hold no value yet.
    clearAll();
}

void AudioBus::setNumberOfChannels(int n) {
    n = std::clamp(n, 1, kMaxChannels);
    if (n == numberOfChannels_) return;
    numberOfChannels_ = n;
    clearAll();
}

void AudioBus::clearAll() {
    for (Channel& channel : channels_) {
        zeroFrames(channel.data);
        channel.silent = true;
    }
}

bool AudioBus::isSilent() const {
    for (int c = 0; c < numberOfChannels_; ++c) {
        if (!channels_[c].silent) return false;
    }
    return true;
}

void AudioBus::zero() {
    for (Channel& channel : channels_) {
        // A flagged channel already holds zeros, so a bus that stays silent costs no writes.
        if (!channel.silent) zeroFrames(channel.data);
        channel.silent = true;
    }
}

void AudioBus::sumChannel(int destinationChannel, const AudioBus& source, int sourceChannel) {
    const Channel& from = source.channels_[sourceChannel];
    Channel& to = channels_[destinationChannel];
    // Leaving the destination's flag alone keeps a sum of silent sources silent.
    if (from.silent) return;
    if (to.silent) {
        std::memcpy(to.data, from.data, sizeof(float) * kQuantumFrames);
        to.silent = false;
    } else {
        addVectors(to.data, from.data, to.data, kQuantumFrames);
    }
}

void AudioBus::sumFrom(const AudioBus& source, ChannelInterpretation interpretation) {
    const int n = numberOfChannels_;
    const int m = source.numberOfChannels_;
    if (n == m) {
        for (int c = 0; c < n; ++c) sumChannel(c, source, c);
        return;
    }
    if (interpretation == ChannelInterpretation::Speakers) {
        if (m == 1 && n == 2) {
            sumChannel(0, source, 0);
            sumChannel(1, source, 0);
            return;
        }
        if (m == 2 && n == 1) {
            // Silent source channels hold zeros, so no flags are consulted.
            channels_[0].silent = false;
            // Half of each side: 0.6 on the left and 0.2 on the right add 0.4.
            multiplyAdd(source.channels_[0].data, 0.5f, channels_[0].data, kQuantumFrames);
            multiplyAdd(source.channels_[1].data, 0.5f, channels_[0].data, kQuantumFrames);
            return;
        }
    }
    // Unequal counts get here only as Discrete: two into one adds just channel 0, one into two
    // leaves channel 1 as it was.
    for (int c = 0; c < std::min(n, m); ++c) sumChannel(c, source, c);
}

void AudioBus::copyFrom(const AudioBus& source) {
    if (&source == this) return;
    // Zeroing first makes the sum below a copy; on the bus itself it would erase the source, hence
    // the check above.
    zero();
    sumFrom(source, ChannelInterpretation::Speakers);
}

void AudioBus::copyWithGain(const AudioBus& source, float gain) {
    if (source.isSilent()) {
        zero();
        return;
    }
    if (&source == this && gain == 1.0f) return;
    for (int c = 0; c < numberOfChannels_; ++c) {
        Channel& to = channels_[c];
        to.silent = false;
        if (gain == 1.0f) {
            std::memcpy(to.data, source.channels_[c].data, sizeof(float) * kQuantumFrames);
        } else if (gain == 0.0f) {
            // The channel stays marked non-silent although it holds zeros: the flag promises zeros
            // when set and nothing when clear.
            zeroFrames(to.data);
        } else {
            scaleVector(source.channels_[c].data, gain, to.data, kQuantumFrames);
        }
    }
}

void AudioBus::copyWithUniformGain(const AudioBus& source, float gain) {
    copyScaled(source, kQuantumFrames,
               [gain](const float* from, float* to, int count) { scaleVector(from, gain, to, count); });
}

void AudioBus::copyWithSampleAccurateGain(const AudioBus& source, const float* gains, int count) {
    copyScaled(source, count,
               [gains](const float* from, float* to, int n) { multiplyVectors(from, gains, to, n); });
}

template <class Scale>
void AudioBus::copyScaled(const AudioBus& source, int count, Scale scale) {
    // With a shorter count the shortcut is not taken, since zero() would also wipe the frames from
    // count on, which must keep their contents.
    if (count == kQuantumFrames && source.isSilent()) {
        zero();
        return;
    }
    const bool sameLayout = source.numberOfChannels_ == numberOfChannels_;
    for (int c = 0; c < numberOfChannels_; ++c) {
        Channel& to = channels_[c];
        to.silent = false;
        scale(source.channels_[sameLayout ? c : 0].data, to.data, count);
    }
}

}  // namespace lr8::wa
