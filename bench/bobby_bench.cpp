#include <benchmark/benchmark.h>

#include "engine_bench_util.h"
#include "synths/bobby/bobby.h"

namespace {

// One 128-frame quantum of the bobby engine at 48 kHz with 1, 3 or 6 held
// voices (default sound: pulse, open filter, no chorus or delay). The real-time
// budget of a quantum is 2667 us.
void BM_BobbyQuantum(benchmark::State& state) {
    lr8::synths::Bobby bobby;
    bobby.prepare(48000.0, 128);
    const int voices = static_cast<int>(state.range(0));
    for (int i = 0; i < voices; ++i) bobby.noteOn(48 + 5 * i, 100);
    lr8::bench::renderEngineQuanta(state, bobby);
}
BENCHMARK(BM_BobbyQuantum)->Arg(1)->Arg(3)->Arg(6)->Unit(benchmark::kMicrosecond);

// The same with chorus I+II and the delay running, the heaviest settings.
void BM_BobbyQuantumChorusDelay(benchmark::State& state) {
    lr8::synths::Bobby bobby;
    bobby.queueParam("chorus_on", 1.0);
    bobby.queueParam("chorus_mode", 1.0);
    bobby.queueParam("dly_on", 1.0);
    bobby.queueParam("dco_saw", 1.0);
    bobby.queueParam("dco_sub", 0.5);
    bobby.queueParam("vcf_res", 0.7);
    bobby.prepare(48000.0, 128);
    const int voices = static_cast<int>(state.range(0));
    for (int i = 0; i < voices; ++i) bobby.noteOn(48 + 5 * i, 100);
    lr8::bench::renderEngineQuanta(state, bobby);
}
BENCHMARK(BM_BobbyQuantumChorusDelay)->Arg(1)->Arg(6)->Unit(benchmark::kMicrosecond);

}  // namespace
