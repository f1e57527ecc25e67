#include "synths/slot/slot_reverb.h"

#include <algorithm>
#include <cmath>

namespace lr8::synths {

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kBypassMix = 0.0005f;
constexpr float kSmoothing = 0.2f;
constexpr float kDiffuserCoefficient = 0.7f;
constexpr float kInputToLines = 0.35f;
constexpr float kWetScale = 0.6f;
constexpr float kHadamardScale = 0.35355338f;  // 1 / sqrt(8)
constexpr float kModulationDepthSeconds = 0.0006f;

constexpr std::array<float, SlotReverb::kDiffusers> kDiffuserMs{4.77f, 3.59f, 12.73f, 9.31f};
constexpr std::array<float, SlotReverb::kLines> kLineMs{47.3f, 53.9f, 61.1f, 67.7f, 73.9f, 81.2f, 89.6f, 97.3f};
constexpr std::array<float, SlotReverb::kLines> kModulationHz{0.11f, 0.17f, 0.23f, 0.29f, 0.31f, 0.37f, 0.41f, 0.47f};

void smoothTowards(float& smoothed, float target) { smoothed += (target - smoothed) * kSmoothing; }

// One stage of the Hadamard butterfly: pairs `span` apart within each group.
template <int Span>
void butterflies(std::array<float, SlotReverb::kLines>& v) {
    for (int start = 0; start < SlotReverb::kLines; start += 2 * Span) {
        for (int i = start; i < start + Span; ++i) {
            const float a = v[i];
            const float b = v[i + Span];
            v[i] = a + b;
            v[i + Span] = a - b;
        }
    }
}

// Sylvester-order 8x8 Hadamard transform in place, scaled to keep energy.
void hadamard(std::array<float, SlotReverb::kLines>& v) {
    butterflies<1>(v);
    butterflies<2>(v);
    butterflies<4>(v);
    for (float& x : v) x *= kHadamardScale;
}

// The next position of a circular buffer of `size` entries.
int nextPosition(int position, int size) { return position + 1 == size ? 0 : position + 1; }

// The position `distance` entries (at most `size`) behind `position`.
int positionBehind(int position, int distance, int size) {
    const int p = position - distance;
    return p < 0 ? p + size : p;
}

}  // namespace

float reverbDecayTime(double decay) {
    const float x = static_cast<float>(std::clamp(decay, 0.0, 1.0));
    return 0.3f * std::pow(66.666664f, x);
}

void SlotReverb::init(double rate) {
    sampleRate_ = rate;
    const auto lineSize = static_cast<std::size_t>(std::ceil(rate * 0.13822) + 4);
    for (Line& line : lines_) line.buffer.assign(lineSize, 0.0f);
    for (int k = 0; k < kDiffusers; ++k) {
        diffuserLengths_[k] = static_cast<int>(rate * 0.001 * static_cast<double>(kDiffuserMs[k]));
        diffusers_[k].buffer.assign(static_cast<std::size_t>(diffuserLengths_[k]) + 1, 0.0f);
    }
    preDelay_.buffer.assign(static_cast<std::size_t>(static_cast<int>(rate * 0.2) + 4), 0.0f);
    for (int j = 0; j < kLines; ++j) modulationPhases_[j] = 0.125f * static_cast<float>(j);
    smoothed_ = target_;
    reset();
    updateCoefficients();
}

void SlotReverb::reset() {
    for (Line& line : lines_) {
        std::fill(line.buffer.begin(), line.buffer.end(), 0.0f);
        line.filterState = 0.0f;
    }
    lineWritePosition_ = 0;
    for (Delay& diffuser : diffusers_) {
        std::fill(diffuser.buffer.begin(), diffuser.buffer.end(), 0.0f);
        diffuser.position = 0;
    }
    std::fill(preDelay_.buffer.begin(), preDelay_.buffer.end(), 0.0f);
    preDelay_.position = 0;
}

void SlotReverb::updateCoefficients() {
    const auto sr = static_cast<float>(sampleRate_);
    const float t60 = reverbDecayTime(smoothed_.decay);
    const float scale = 1.05f * smoothed_.size + 0.35f;
    for (int j = 0; j < kLines; ++j) {
        lineLengths_[j] = scale * kLineMs[j] * 0.001f * sr;
        // Every trip around the loop loses 60 dB in T60 seconds.
        lineGains_[j] = std::pow(10.0f, -3.0f * lineLengths_[j] / (sr * t60));
    }
    const float cutoff = std::min(1500.0f * std::pow(12.0f, smoothed_.damping), 0.45f * sr);
    dampingCoefficient_ = 1.0f - std::exp(-kTwoPi * cutoff / sr);
}

void SlotReverb::process(float* left, float* right, int frames) {
    if (target_.mix <= kBypassMix && smoothed_.mix <= kBypassMix) {
        active_ = false;
        return;
    }
    if (!active_) {
        reset();  // a reverb coming out of bypass starts from silence
        active_ = true;
    }
    smoothTowards(smoothed_.mix, target_.mix);
    smoothTowards(smoothed_.size, target_.size);
    smoothTowards(smoothed_.decay, target_.decay);
    smoothTowards(smoothed_.damping, target_.damping);
    smoothTowards(smoothed_.preDelay, target_.preDelay);
    updateCoefficients();

    const auto sr = static_cast<float>(sampleRate_);
    const float wetGain = std::sqrt(smoothed_.mix);
    const float dryGain = std::sqrt(1.0f - smoothed_.mix);
    const int preDelaySize = static_cast<int>(preDelay_.buffer.size());
    const int preDelayFrames =
        std::clamp(static_cast<int>(smoothed_.preDelay * 200.0f * 0.001f * sr), 0, preDelaySize - 1);
    const float depth = kModulationDepthSeconds * sr;

    // The modulation phase only moves between blocks, so each line's read
    // distance is fixed for the whole block.
    std::array<float, kLines> readOffsets{};
    for (int j = 0; j < kLines; ++j) {
        readOffsets[j] = std::sin(kTwoPi * modulationPhases_[j]) * depth + lineLengths_[j];
    }
    for (int n = 0; n < frames; ++n) {
        const float inL = left[n];
        const float inR = right[n];
        const Wet wet = processFrame(inL, inR, preDelayFrames, readOffsets);
        left[n] = wet.left * wetGain + inL * dryGain;
        right[n] = wet.right * wetGain + inR * dryGain;
    }
    advanceModulation(frames);
}

SlotReverb::Wet SlotReverb::processFrame(float inL, float inR, int preDelayFrames,
                                         const std::array<float, kLines>& readOffsets) {
    const int preDelaySize = static_cast<int>(preDelay_.buffer.size());
    float* const preDelayData = preDelay_.buffer.data();
    preDelayData[preDelay_.position] = (inL + inR) * 0.5f;
    float y = preDelayData[positionBehind(preDelay_.position, preDelayFrames, preDelaySize)];
    preDelay_.position = nextPosition(preDelay_.position, preDelaySize);

    for (int k = 0; k < kDiffusers; ++k) {
        Delay& diffuser = diffusers_[k];
        const int size = static_cast<int>(diffuser.buffer.size());
        float* const data = diffuser.buffer.data();
        const float d = data[positionBehind(diffuser.position, diffuserLengths_[k], size)];
        const float v = y + kDiffuserCoefficient * d;
        data[diffuser.position] = v;
        diffuser.position = nextPosition(diffuser.position, size);
        y = d - kDiffuserCoefficient * v;
    }
    const float diffused = y;

    const int size = lineBufferSize();
    const auto sizeF = static_cast<float>(size);
    const auto writeF = static_cast<float>(lineWritePosition_);
    std::array<float, kLines> o;
    for (int j = 0; j < kLines; ++j) {
        Line& line = lines_[j];
        const float* const data = line.buffer.data();
        float r = writeF - readOffsets[j];
        while (r < 0.0f) r += sizeF;
        int i = static_cast<int>(r);
        const float f = r - static_cast<float>(i);
        if (i >= size) i -= size;  // r rounded up to the buffer size
        const float s = (1.0f - f) * data[i] + f * data[nextPosition(i, size)];
        line.filterState += (s - line.filterState) * dampingCoefficient_;
        o[j] = line.filterState * lineGains_[j];
    }
    const Wet wet{(o[0] - o[2] + o[4] - o[6]) * kWetScale, (o[1] - o[3] + o[5] - o[7]) * kWetScale};

    hadamard(o);
    for (int j = 0; j < kLines; ++j) lines_[j].buffer.data()[lineWritePosition_] = kInputToLines * diffused + o[j];
    lineWritePosition_ = nextPosition(lineWritePosition_, size);
    return wet;
}

void SlotReverb::advanceModulation(int frames) {
    const auto sr = static_cast<float>(sampleRate_);
    for (int j = 0; j < kLines; ++j) {
        modulationPhases_[j] += static_cast<float>(frames) * kModulationHz[j] / sr;
        if (modulationPhases_[j] >= 1.0f) modulationPhases_[j] -= 1.0f;
    }
}

}  // namespace lr8::synths
