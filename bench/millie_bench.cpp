// Cost of one 128-frame quantum of the millie engine at 48 kHz (time column:
// microseconds per quantum) with held notes in mono (one voice heard), poly
// pools and a four-voice unison stack, and in mono with no note played.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>

#include "engine_bench_util.h"
#include "synths/millie/millie.h"
#include "wa/render_quantum.h"

namespace {

constexpr double kRate = 48000.0;

struct Setup {
    bool poly;
    double polyVoices;
    double unison;
    int notes;
};

void renderQuanta(benchmark::State& state, const Setup& setup) {
    lr8::synths::Millie engine;
    engine.prepare(kRate, lr8::wa::kQuantumFrames);
    engine.queueParam("poly_mode", setup.poly ? 1.0 : 0.0);
    engine.queueParam("poly_voices", setup.polyVoices);
    engine.queueParam("uni_voices", setup.unison);
    std::array<float, lr8::wa::kQuantumFrames> left{}, right{};
    engine.process(left.data(), right.data(), lr8::wa::kQuantumFrames);
    const int chord[] = {48, 52, 55, 59, 62, 65, 69, 72};
    for (int i = 0; i < setup.notes; ++i) engine.noteOn(chord[i], 100);
    for (int i = 0; i < 200; ++i) engine.process(left.data(), right.data(), lr8::wa::kQuantumFrames);

    const auto start = std::chrono::steady_clock::now();
    lr8::bench::renderEngineQuanta(state, engine);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    // Share of a quantum's real-time budget (128 / 48000 s) that one quantum takes.
    const double budget = static_cast<double>(state.iterations()) * lr8::wa::kQuantumFrames / kRate;
    state.counters["budget_percent"] = 100.0 * elapsed.count() / budget;
}

void BM_MillieMonoOneVoice(benchmark::State& state) { renderQuanta(state, {false, 1.0, 0.0, 1}); }
void BM_MillieMonoIdle(benchmark::State& state) { renderQuanta(state, {false, 1.0, 0.0, 0}); }
void BM_MilliePolyFourVoices(benchmark::State& state) { renderQuanta(state, {true, 1.0 / 3.0, 0.0, 4}); }
void BM_MilliePolyEightVoices(benchmark::State& state) { renderQuanta(state, {true, 1.0, 0.0, 8}); }
void BM_MillieUnisonFour(benchmark::State& state) { renderQuanta(state, {false, 1.0, 1.0, 1}); }

BENCHMARK(BM_MillieMonoOneVoice)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MillieMonoIdle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MilliePolyFourVoices)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MilliePolyEightVoices)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MillieUnisonFour)->Unit(benchmark::kMicrosecond);

}  // namespace
