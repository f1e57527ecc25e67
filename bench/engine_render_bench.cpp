// The whole engine per 128-frame quantum at 48 kHz, as the audio device host
// renders it: idle, one voice, a full session (four slots of one engine
// holding 4-note chords, drums on every lane in 16ths, echo and slot reverbs
// on) and a busy session (bobby, millie in poly mode, brown in poly mode and
// bobby holding 4-note chords, the eleven classic drum lanes in 16ths, echo
// and slot reverbs on), each with 0 and 3 pool workers. "rt_factor" is audio time rendered per wall-clock
// time (above 1 is faster than real time). BM_BusySessionJob times each branch
// of the busy session that the render pool hands out (the four slot chains,
// the drum branch) and the serial mix that follows them, one at a time on the
// audio thread; BM_DrumBranchBusy the drum branch with the slots asleep.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "mix/audio_engine.h"
#include "mix/drums/drum_defaults.h"
#include "mix/engine_bridge.h"
#include "mix/render_pool.h"
#include "mix/render_pool_denormals.h"
#include "support/pool_workers.h"
#include "synths/slot/slot_synth.h"
#include "synths/synth_engine.h"
#include "wa/audio_graph.h"
#include "wa/effects/dynamics_compressor_node.h"
#include "wa/gain_node.h"
#include "wa/processor_node.h"

namespace {

using lr8::app::EngineBridge;
using lr8::mix::AudioEngine;
using lr8::mix::RenderPool;

constexpr double kRate = 48000.0;
constexpr double kQuantumSeconds = lr8::wa::kQuantumFrames / kRate;
constexpr double kSixteenth = 60.0 / 120.0 / 4.0;
constexpr double kUpdateInterval = 0.05;

enum class Scenario { Idle, OneVoice, FullSession, BusySession };

class Session {
public:
    Session(Scenario scenario, int engineIndex) : scenario(scenario) {
        for (int slot = 0; slot < AudioEngine::kSlots; ++slot) bridge.slotSynth(slot)->selectEngine(engineIndex);
        if (scenario == Scenario::OneVoice) bridge.sendEvent(0, {lr8::synths::SlotEventType::NoteOn, 57, 0.8, 0.0});
        if (scenario == Scenario::FullSession) startFullSession();
        if (scenario == Scenario::BusySession) startBusySession();
    }

    // Schedules what the session controller would have sent by now.
    void feed() {
        const double now = bridge.currentTime();
        if (now >= nextUpdate) {
            bridge.update(now);
            nextUpdate += kUpdateInterval;
        }
        const bool drums = scenario == Scenario::FullSession || scenario == Scenario::BusySession;
        if (!drums || now + kSixteenth < nextHit) return;
        for (int lane = 0; lane < lr8::mix::kDrumLanes; ++lane) bridge.triggerDrum(lane, nextHit, 0.8);
        nextHit += kSixteenth;
    }

    void render() { engine->render(left, right, pool); }

    std::shared_ptr<AudioEngine> engine = std::make_shared<AudioEngine>(kRate, 120.0);
    EngineBridge bridge{engine};
    RenderPool* pool = nullptr;

private:
    void startFullSession() {
        const lr8::synths::ReverbSettings reverb{true, 0.6, 0.4, 0.25};
        for (int slot = 0; slot < AudioEngine::kSlots; ++slot) {
            bridge.slotSynth(slot)->setReverb(reverb);
            const int root = 40 + 7 * slot;
            for (int interval : {0, 4, 7, 11})
                bridge.sendEvent(slot, {lr8::synths::SlotEventType::NoteOn, root + interval, 0.7, 0.0});
        }
        bridge.setEcho(lr8::app::EchoSetting::Wet, 0.4);
    }

    void startBusySession() {
        constexpr int kBobby = 0, kMillie = 1, kBrown = 2;
        const int engines[AudioEngine::kSlots] = {kBobby, kMillie, kBrown, kBobby};
        for (int slot = 0; slot < AudioEngine::kSlots; ++slot) {
            lr8::synths::SlotSynth& host = *bridge.slotSynth(slot);
            host.selectEngine(engines[slot]);
            host.engines()[kMillie]->queueParam("poly_mode", 1.0);
            host.engines()[kBrown]->queueParam("poly", 1.0);
        }
        for (int lane = 0; lane < lr8::mix::kDrumLanes; ++lane) {
            lr8::mix::DrumVoice voice = lr8::mix::defaultDrumFm(lane);
            voice.engine = lr8::mix::DrumEngine::Classic;
            bridge.setDrumVoice(lane, voice);
        }
        startFullSession();
    }

    Scenario scenario;
    double nextHit = 0.01;
    double nextUpdate = 0.0;
    float left[lr8::wa::kQuantumFrames];
    float right[lr8::wa::kQuantumFrames];
};

void renderEngine(benchmark::State& state, Scenario scenario) {
    const int engineIndex = static_cast<int>(state.range(0));
    const int workerCount = static_cast<int>(state.range(1));
    RenderPool pool;
    lr8::test::PoolWorkers workers(pool);
    workers.start(workerCount);
    Session session(scenario, engineIndex);
    session.pool = &pool;
    // Let the notes and the first drum hits start before measuring.
    for (int q = 0; q < 100; ++q) {
        session.feed();
        session.render();
    }
    int sinceFeed = 0;
    for (auto _ : state) {
        if (++sinceFeed == 8) {  // 8 quanta = 21 ms of scheduling granularity
            state.PauseTiming();
            session.feed();
            state.ResumeTiming();
            sinceFeed = 0;
        }
        session.render();
    }
    state.counters["rt_factor"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kQuantumSeconds, benchmark::Counter::kIsRate);
    const std::string engines =
        scenario == Scenario::BusySession ? "bobby, millie, brown, bobby" : lr8::synths::engineIds()[engineIndex];
    state.SetLabel(engines + ", " + std::to_string(workerCount) + " workers");
}

using Clock = std::chrono::steady_clock;

// Runs the busy session on the audio thread alone and times, per quantum,
// one pool job (0..3: a slot chain, 4: the drum branch) or, for 5, the mix
// that follows the jobs. slotsAwake = false sends the slots to sleep, so that
// only the drum branch and the mix run.
void timeBusySessionJob(benchmark::State& state, int job, bool slotsAwake) {
    Session session(Scenario::BusySession, 0);
    AudioEngine& engine = *session.engine;
    if (!slotsAwake) {
        std::lock_guard<std::mutex> lock(engine.graph.mutex());
        for (int slot = 0; slot < AudioEngine::kSlots; ++slot) engine.setSlotEnabled(slot, false);
    }
    float left[lr8::wa::kQuantumFrames];
    float right[lr8::wa::kQuantumFrames];
    lr8::mix::DenormalsOff denormalsOff;
    for (int q = 0; q < 100; ++q) {
        session.feed();
        engine.render(left, right, nullptr);
    }
    std::array<lr8::wa::Node*, AudioEngine::kSlots + 1> jobs{};
    for (int slot = 0; slot < AudioEngine::kSlots; ++slot) jobs[slot] = engine.slots[slot].out;
    jobs[AudioEngine::kSlots] = engine.drumLimiter;
    const int mixJob = static_cast<int>(jobs.size());
    int sinceFeed = 0;
    for (auto _ : state) {
        if (++sinceFeed == 8) {
            session.feed();
            sinceFeed = 0;
        }
        engine.graph.preRender();
        Clock::duration spent{};
        for (int j = 0; j < mixJob; ++j) {
            if (!slotsAwake && j < AudioEngine::kSlots) continue;
            const Clock::time_point start = Clock::now();
            jobs[j]->processIfNecessary();
            if (j == job) spent = Clock::now() - start;
        }
        const Clock::time_point start = Clock::now();
        engine.graph.pullDestination(left, right);
        if (job == mixJob) spent = Clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(spent).count());
    }
}

void BM_BusySessionJob(benchmark::State& state) {
    const int job = static_cast<int>(state.range(0));
    timeBusySessionJob(state, job, true);
    static const char* const kJobNames[] = {"slot1 bobby", "slot2 millie", "slot3 brown", "slot4 bobby",
                                            "drum branch", "serial mix"};
    state.SetLabel(kJobNames[job]);
}
BENCHMARK(BM_BusySessionJob)->DenseRange(0, 5)->ArgName("job")->UseManualTime()->Unit(benchmark::kMicrosecond);

// The drum branch of the busy session (eleven classic lanes in 16ths, echo
// on), with the slots asleep.
void BM_DrumBranchBusy(benchmark::State& state) { timeBusySessionJob(state, AudioEngine::kSlots, false); }
BENCHMARK(BM_DrumBranchBusy)->UseManualTime()->Unit(benchmark::kMicrosecond);

void engineArgs(benchmark::internal::Benchmark* b, int engines) {
    for (int engine = 0; engine < engines; ++engine) {
        for (int workers : {0, 3}) b->Args({engine, workers});
    }
    b->ArgNames({"engine", "workers"})->Unit(benchmark::kMicrosecond)->UseRealTime();
}

void BM_EngineIdle(benchmark::State& state) { renderEngine(state, Scenario::Idle); }
void BM_EngineOneVoice(benchmark::State& state) { renderEngine(state, Scenario::OneVoice); }
void BM_EngineFullSession(benchmark::State& state) { renderEngine(state, Scenario::FullSession); }
void BM_EngineBusySession(benchmark::State& state) { renderEngine(state, Scenario::BusySession); }

// The pool's own cost: five jobs that do almost nothing, dispatched once per
// quantum, so the time is the hand-over to the workers and back.
void BM_PoolDispatchOverhead(benchmark::State& state) {
    const int workerCount = static_cast<int>(state.range(0));
    RenderPool pool;
    lr8::test::PoolWorkers workers(pool);
    workers.start(workerCount);
    lr8::wa::AudioGraph graph(kRate);
    std::vector<lr8::wa::Node*> jobs;
    {
        std::lock_guard<std::mutex> lock(graph.mutex());
        for (int i = 0; i < 5; ++i) {
            jobs.push_back(graph.createNode<lr8::wa::ProcessorNode>(
                1, [](float* const* channels, int) { channels[0][0] = 1.0f; }));
        }
    }
    float left[lr8::wa::kQuantumFrames];
    float right[lr8::wa::kQuantumFrames];
    for (auto _ : state) {
        graph.preRender();
        pool.dispatch(jobs.data(), static_cast<int>(jobs.size()));
        graph.pullDestination(left, right);
    }
}
BENCHMARK(BM_PoolDispatchOverhead)->ArgName("workers")->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond)->UseRealTime();

const int kEngines = static_cast<int>(lr8::synths::engineIds().size());
BENCHMARK(BM_EngineIdle)->Apply([](auto* b) { engineArgs(b, 1); });
BENCHMARK(BM_EngineOneVoice)->Apply([](auto* b) { engineArgs(b, kEngines); });
BENCHMARK(BM_EngineFullSession)->Apply([](auto* b) { engineArgs(b, kEngines); });
BENCHMARK(BM_EngineBusySession)->Apply([](auto* b) { engineArgs(b, 1); });

}  // namespace
