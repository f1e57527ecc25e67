#include "synths/slot/slot_reverb.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

// A level 180 dB below full scale: an input or a tail under it is inaudible
// at any output depth.
constexpr float kSilentLevel = 1e-9f;

bool silent(const float* samples, int frames) {
    return std::all_of(samples, samples + frames, [](float s) { return std::fabs(s) < kSilentLevel; });
}

void smoothTowards(float& smoothed, float target) { smoothed += (target - smoothed) * kSmoothing; }

// Four lines side by side in one vector: lines 0-3 in one, 4-7 in the other.
using Quad = float __attribute__((vector_size(16)));
using QuadInt = int __attribute__((vector_size(16)));

struct Lanes {
    Quad lo;
    Quad hi;
};

// The lanes of `v` in the order given (each compiler spells the shuffle its own way).
template <int A, int B, int C, int D>
Quad pick(Quad v) {
#if defined(__clang__)
    return __builtin_shufflevector(v, v, A, B, C, D);
#else
    return __builtin_shuffle(v, QuadInt{A, B, C, D});
#endif
}

Quad max(Quad a, Quad b) { return a > b ? a : b; }

Quad abs(Quad v) { return max(v, -v); }

// Sylvester-order 8x8 Hadamard transform, scaled to keep energy: butterflies
// on pairs one, two and four lines apart.
Lanes hadamard(Lanes v) {
    const Quad spanOne = {1.0f, -1.0f, 1.0f, -1.0f};
    const Quad spanTwo = {1.0f, 1.0f, -1.0f, -1.0f};
    for (Quad* q : {&v.lo, &v.hi}) {
        // a - b is a + (-b) exactly, so the signs can ride on a product.
        *q = pick<0, 0, 2, 2>(*q) + pick<1, 1, 3, 3>(*q) * spanOne;
        *q = pick<0, 1, 0, 1>(*q) + pick<2, 3, 2, 3>(*q) * spanTwo;
    }
    return {(v.lo + v.hi) * kHadamardScale, (v.lo - v.hi) * kHadamardScale};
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
    lineSize_ = static_cast<int>(std::ceil(rate * 0.13822) + 4);
    lineData_.assign(static_cast<std::size_t>(lineSize_) * kLines, 0.0f);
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
    clearBuffers();
    lineWritePosition_ = 0;
    for (Delay& diffuser : diffusers_) diffuser.position = 0;
    preDelay_.position = 0;
    asleep_ = false;
}

void SlotReverb::clearBuffers() {
    std::fill(lineData_.begin(), lineData_.end(), 0.0f);
    filterStates_.fill(0.0f);
    for (Delay& diffuser : diffusers_) std::fill(diffuser.buffer.begin(), diffuser.buffer.end(), 0.0f);
    std::fill(preDelay_.buffer.begin(), preDelay_.buffer.end(), 0.0f);
    quietFrames_ = 0;
}

// The positions move on while asleep: where a line is read between two
// samples depends on its write position, down to the last bit.
void SlotReverb::advancePositions(int frames) {
    const auto advance = [frames](int& position, int size) { position = (position + frames % size) % size; };
    advance(lineWritePosition_, lineSize_);
    for (Delay& diffuser : diffusers_) advance(diffuser.position, static_cast<int>(diffuser.buffer.size()));
    advance(preDelay_.position, static_cast<int>(preDelay_.buffer.size()));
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
    wetGain_ = std::sqrt(smoothed_.mix);
    dryGain_ = std::sqrt(1.0f - smoothed_.mix);
    if (asleep_) {
        // The wet part of a silent input is nothing now: only the dry part sounds.
        if (silent(left, frames) && silent(right, frames)) {
            for (int n = 0; n < frames; ++n) {
                left[n] *= dryGain_;
                right[n] *= dryGain_;
            }
            advancePositions(frames);
            advanceModulation(frames);
            return;
        }
        asleep_ = false;
    }
    updateCoefficients();

    const auto sr = static_cast<float>(sampleRate_);
    const int preDelaySize = static_cast<int>(preDelay_.buffer.size());
    preDelayFrames_ = std::clamp(static_cast<int>(smoothed_.preDelay * 200.0f * 0.001f * sr), 0, preDelaySize - 1);
    const float depth = kModulationDepthSeconds * sr;

    // The modulation phase only moves between blocks, so each line's read
    // distance is fixed for the whole block.
    for (int j = 0; j < kLines; ++j) {
        readOffsets_[j] = std::sin(kTwoPi * modulationPhases_[j]) * depth + lineLengths_[j];
    }
    Chunk chunk;
    for (int at = 0; at < frames; at += kChunk) {
        const int n = std::min(kChunk, frames - at);
        const bool silentInput = silent(left + at, n) && silent(right + at, n);
        const float written = processChunk(left + at, right + at, n, chunk);
        quietFrames_ = silentInput && written < kSilentLevel ? quietFrames_ + n : 0;
    }
    advanceModulation(frames);
    // Once the lines and the pre-delay hold nothing but such quiet frames,
    // nothing audible can come out until the input returns.
    if (quietFrames_ >= lineSize_ + preDelaySize) {
        clearBuffers();
        asleep_ = true;
    }
}

float SlotReverb::processChunk(float* left, float* right, int frames, Chunk& chunk) {
    for (int n = 0; n < frames; ++n) chunk.signal[n] = (left[n] + right[n]) * 0.5f;
    delayInput(chunk, frames);
    for (int k = 0; k < kDiffusers; ++k) diffuse(k, chunk, frames);
    const float written = runLines(chunk, frames);
    for (int n = 0; n < frames; ++n) {
        left[n] = chunk.wetLeft[n] * wetGain_ + left[n] * dryGain_;
        right[n] = chunk.wetRight[n] * wetGain_ + right[n] * dryGain_;
    }
    return written;
}

void SlotReverb::delayInput(Chunk& chunk, int frames) {
    const int size = static_cast<int>(preDelay_.buffer.size());
    float* const data = preDelay_.buffer.data();
    int write = preDelay_.position;
    int read = positionBehind(write, preDelayFrames_, size);
    for (int n = 0; n < frames; ++n) {
        data[write] = chunk.signal[n];
        chunk.signal[n] = data[read];
        write = nextPosition(write, size);
        read = nextPosition(read, size);
    }
    preDelay_.position = write;
}

// An allpass: the buffer holds one entry more than the delay, so the oldest
// entry is read just ahead of the write and every read in a run of frames
// finds a value written before the run; runs without a wrap go four frames
// at a time.
void SlotReverb::diffuse(int k, Chunk& chunk, int frames) {
    Delay& diffuser = diffusers_[k];
    const int size = static_cast<int>(diffuser.buffer.size());
    float* const data = diffuser.buffer.data();
    int write = diffuser.position;
    int read = positionBehind(write, diffuserLengths_[k], size);
    // For one frame (float) or four (Quad): d is the delayed entry, x the input.
    const auto allpass = [](auto x, auto d, auto& written) {
        written = x + kDiffuserCoefficient * d;
        return d - kDiffuserCoefficient * written;
    };
    for (int done = 0; done < frames;) {
        const int run = std::min({frames - done, size - read, size - write});
        float* const signal = chunk.signal.data() + done;
        int n = 0;
        for (; n + 4 <= run; n += 4) {
            Quad x, d, written;
            std::memcpy(&x, signal + n, sizeof x);
            std::memcpy(&d, data + read + n, sizeof d);
            const Quad y = allpass(x, d, written);
            std::memcpy(data + write + n, &written, sizeof written);
            std::memcpy(signal + n, &y, sizeof y);
        }
        for (; n < run; ++n) signal[n] = allpass(signal[n], data[read + n], data[write + n]);
        done += run;
        read = read + run == size ? 0 : read + run;
        write = write + run == size ? 0 : write + run;
    }
    diffuser.position = write;
}

float SlotReverb::runLines(Chunk& chunk, int frames) {
    const int size = lineSize_;
    const auto sizeF = static_cast<float>(size);
    const Quad offsetLo = {readOffsets_[0], readOffsets_[1], readOffsets_[2], readOffsets_[3]};
    const Quad offsetHi = {readOffsets_[4], readOffsets_[5], readOffsets_[6], readOffsets_[7]};
    const Quad gainLo = {lineGains_[0], lineGains_[1], lineGains_[2], lineGains_[3]};
    const Quad gainHi = {lineGains_[4], lineGains_[5], lineGains_[6], lineGains_[7]};
    Lanes state = {{filterStates_[0], filterStates_[1], filterStates_[2], filterStates_[3]},
                   {filterStates_[4], filterStates_[5], filterStates_[6], filterStates_[7]}};
    std::array<float*, kLines> lines{};
    for (int j = 0; j < kLines; ++j) lines[j] = line(j);
    Quad peak = {};

    // The interpolated read of four lines at once.
    const auto read = [&](Quad offset, float writeF, const float* const* data) {
        Quad r = writeF - offset;
        r = r < 0.0f ? r + sizeF : r;
        QuadInt i = __builtin_convertvector(r, QuadInt);
        const Quad f = r - __builtin_convertvector(i, Quad);
        i = i >= size ? i - size : i;  // r rounded up to the buffer size
        QuadInt next = i + 1;
        next = next == size ? 0 : next;
        const Quad here = {data[0][i[0]], data[1][i[1]], data[2][i[2]], data[3][i[3]]};
        const Quad after = {data[0][next[0]], data[1][next[1]], data[2][next[2]], data[3][next[3]]};
        return (1.0f - f) * here + f * after;
    };

    int write = lineWritePosition_;
    for (int n = 0; n < frames; ++n) {
        const auto writeF = static_cast<float>(write);
        const Lanes s = {read(offsetLo, writeF, lines.data()), read(offsetHi, writeF, lines.data() + 4)};
        state.lo += (s.lo - state.lo) * dampingCoefficient_;
        state.hi += (s.hi - state.hi) * dampingCoefficient_;
        const Lanes o = {state.lo * gainLo, state.hi * gainHi};

        // Lanes 0 and 1: o0 - o2 + o4 - o6 and o1 - o3 + o5 - o7.
        const Quad wet = ((o.lo - pick<2, 3, 0, 1>(o.lo)) + o.hi) - pick<2, 3, 0, 1>(o.hi);
        chunk.wetLeft[n] = wet[0] * kWetScale;
        chunk.wetRight[n] = wet[1] * kWetScale;

        const Lanes mixed = hadamard(o);
        const float input = kInputToLines * chunk.signal[n];
        const Lanes next = {input + mixed.lo, input + mixed.hi};
        for (int j = 0; j < 4; ++j) {
            lines[j][write] = next.lo[j];
            lines[j + 4][write] = next.hi[j];
        }
        peak = max(peak, max(abs(next.lo), abs(next.hi)));
        write = nextPosition(write, size);
    }
    lineWritePosition_ = write;
    for (int j = 0; j < 4; ++j) {
        filterStates_[j] = state.lo[j];
        filterStates_[j + 4] = state.hi[j];
    }
    return std::max({peak[0], peak[1], peak[2], peak[3]});
}

void SlotReverb::advanceModulation(int frames) {
    const auto sr = static_cast<float>(sampleRate_);
    for (int j = 0; j < kLines; ++j) {
        modulationPhases_[j] += static_cast<float>(frames) * kModulationHz[j] / sr;
        if (modulationPhases_[j] >= 1.0f) modulationPhases_[j] -= 1.0f;
    }
}

}  // namespace lr8::synths
