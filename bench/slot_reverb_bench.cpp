// Cost of one 128-frame quantum of a slot's reverb at 48 kHz, with denormals
// flushed as on the audio thread.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "mix/render_pool_denormals.h"
#include "synths/slot/slot_reverb.h"
#include "wa/render_quantum.h"

namespace {

using lr8::synths::SlotReverb;
constexpr int kFrames = lr8::wa::kQuantumFrames;
constexpr int kNoiseBlocks = 64;

std::vector<float> noise(std::uint32_t seed) {
    std::vector<float> samples(kFrames * kNoiseBlocks);
    for (float& s : samples) {
        seed = seed * 1664525u + 1013904223u;
        s = 0.3f * (static_cast<float>(seed >> 8) * (1.0f / 8388608.0f) - 1.0f);
    }
    return samples;
}

// Runs the reverb over `quanta` blocks of noise (or silence), copied in
// fresh each time since it works in place.
class ReverbInput {
public:
    void process(SlotReverb& reverb, bool silent) {
        const std::size_t at = static_cast<std::size_t>(block_++ % kNoiseBlocks) * kFrames;
        for (int n = 0; n < kFrames; ++n) {
            left_[n] = silent ? 0.0f : noiseLeft_[at + n];
            right_[n] = silent ? 0.0f : noiseRight_[at + n];
        }
        reverb.process(left_.data(), right_.data(), kFrames);
        benchmark::DoNotOptimize(left_.data());
        benchmark::DoNotOptimize(right_.data());
    }

private:
    std::vector<float> noiseLeft_ = noise(1), noiseRight_ = noise(2);
    std::array<float, kFrames> left_{}, right_{};
    int block_ = 0;
};

SlotReverb preparedReverb() {
    SlotReverb reverb;
    reverb.setTargets({0.25f, 0.6f, 0.4f, 0.6f, 0.1f});  // the slot's defaults
    reverb.init(48000.0);
    return reverb;
}

// Input that never stops: the reverb's full work.
void BM_SlotReverbPlaying(benchmark::State& state) {
    lr8::mix::DenormalsOff denormalsOff;
    SlotReverb reverb = preparedReverb();
    ReverbInput input;
    for (auto _ : state) input.process(reverb, false);
}
BENCHMARK(BM_SlotReverbPlaying)->Unit(benchmark::kMicrosecond);

// A second of playing, then a minute of silence before the timing starts: a
// slot that stopped playing with its reverb left on.
void BM_SlotReverbAfterSilence(benchmark::State& state) {
    lr8::mix::DenormalsOff denormalsOff;
    SlotReverb reverb = preparedReverb();
    ReverbInput input;
    for (int q = 0; q < 375; ++q) input.process(reverb, false);
    for (int q = 0; q < 375 * 60; ++q) input.process(reverb, true);
    for (auto _ : state) input.process(reverb, true);
}
BENCHMARK(BM_SlotReverbAfterSilence)->Unit(benchmark::kMicrosecond);

}  // namespace
