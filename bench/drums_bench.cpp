// Render cost of the drum machine per quantum: a 16-step pattern at 120 BPM
// on all eleven lanes, looped, in each voice mode. Hits are triggered one
// step ahead under the graph mutex, as the engine bridge does, and finished
// classic voices are cleaned up every 50 ms. Time per iteration = one quantum.

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <mutex>

#include "mix/drums/drum_synth.h"
#include "wa/audio_graph.h"
#include "wa/destination.h"
#include "wa/gain_node.h"

namespace {

using namespace lr8;

constexpr double kSampleRate = 48000.0;
constexpr double kStepSeconds = 0.125;  // sixteenths at 120 BPM
constexpr int kCleanupQuanta = 19;      // about 50 ms

// Lanes BD..RD, steps 1..16 ('x' = hit).
constexpr std::array<const char*, mix::kDrumLanes> kPattern = {
    "x...x...x...x...",  // BD
    "....x.......x...",  // SD
    "..............x.",  // LT
    ".............x..",  // MT
    "...............x",  // HT
    "......x.......x.",  // RS
    "..........x.....",  // HC
    "x.x.x.x.x.x.x.x.",  // CH
    "..x...x...x...x.",  // OH
    "x...............",  // CY
    ".x.x.x.x.x.x.x.x",  // RD
};

enum class Mode { Classic, Fm, Blend, Chip };

void configure(mix::DrumSynth& drums, Mode mode) {
    for (mix::DrumVoice& v : drums.voice) {
        v.engine = mode == Mode::Fm      ? mix::DrumEngine::Fm
                   : mode == Mode::Blend ? mix::DrumEngine::Blend
                                         : mix::DrumEngine::Classic;
        v.blend = 0.5;
    }
    if (mode == Mode::Chip) drums.setChip(mix::DrumChip{true, 0.5, 0.33, 0.3});
}

void drumPattern(benchmark::State& state, Mode mode) {
    wa::AudioGraph graph(kSampleRate);
    std::unique_ptr<mix::DrumSynth> drums;
    {
        std::lock_guard<std::mutex> lock(graph.mutex());
        wa::GainNode* bus = graph.createGain();
        wa::GainNode* echo = graph.createGain();
        graph.connect(bus, &graph.destination());
        drums = std::make_unique<mix::DrumSynth>(graph, *bus, *echo);
        configure(*drums, mode);
    }
    float left[wa::kQuantumFrames];
    float right[wa::kQuantumFrames];
    long step = 0;
    long quanta = 0;
    for (auto _ : state) {
        const double now = graph.currentTime();
        if (step * kStepSeconds < now + kStepSeconds) {
            std::lock_guard<std::mutex> lock(graph.mutex());
            for (int lane = 0; lane < mix::kDrumLanes; ++lane) {
                if (kPattern[lane][step % 16] == 'x') drums->trigger(lane, step * kStepSeconds, 0.9);
            }
            ++step;
        }
        if (++quanta % kCleanupQuanta == 0) {
            std::lock_guard<std::mutex> lock(graph.mutex());
            drums->cleanup();
        }
        graph.preRender();
        graph.pullDestination(left, right);
        benchmark::DoNotOptimize(left[0]);
    }
    state.counters["classic_voices"] = static_cast<double>(drums->classicVoices().size());
    drums.reset();
}

}  // namespace

BENCHMARK_CAPTURE(drumPattern, classic, Mode::Classic)->MinTime(2.0);
BENCHMARK_CAPTURE(drumPattern, fm, Mode::Fm)->MinTime(2.0);
BENCHMARK_CAPTURE(drumPattern, blend, Mode::Blend)->MinTime(2.0);
BENCHMARK_CAPTURE(drumPattern, chip, Mode::Chip)->MinTime(2.0);
