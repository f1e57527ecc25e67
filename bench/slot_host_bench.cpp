#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "synths/slot/slot_synth.h"
#include "wa/render_quantum.h"

namespace {

using lr8::synths::SlotSynth;
using lr8::synths::SynthEngine;

// A 220 Hz sine, so the host's own work is what gets measured.
class SineEngine final : public SynthEngine {
public:
    SineEngine() { installParams({}); }
    std::string id() const override { return "sine"; }
    std::string displayName() const override { return "SINE"; }
    void prepare(double sampleRate, int) override {
        step = 2.0 * std::numbers::pi * 220.0 / sampleRate;
        applyAllParams();
    }
    void noteOn(int, int) override {}
    void noteOff(int) override {}
    void pitchBend(int) override {}
    void allNotesOff() override {}
    void setTempo(double) override {}
    void setParam(int, double) override {}
    void render(float* left, float* right, int frames) override {
        for (int n = 0; n < frames; ++n) {
            left[n] = right[n] = static_cast<float>(0.5 * std::sin(phase));
            phase = std::fmod(phase + step, 2.0 * std::numbers::pi);
        }
    }
    void silence() override { phase = 0.0; }

private:
    double phase = 0.0;
    double step = 0.0;
};

void BM_SlotHostQuantumChipAndReverb(benchmark::State& state) {
    constexpr double kRate = 48000.0;
    std::vector<std::unique_ptr<SynthEngine>> engines;
    engines.push_back(std::make_unique<SineEngine>());
    SlotSynth host(kRate, std::move(engines));
    lr8::synths::ChipSettings chip;
    chip.on = true;
    chip.arp = 1;
    chip.vibrato = 0.5;
    host.setChip(chip);
    host.setReverb({true, 0.6, 0.4, 0.25});
    host.queueEvent({lr8::synths::SlotEventType::NoteOn, 60, 0.8, 0.0});
    host.queueEvent({lr8::synths::SlotEventType::NoteOn, 64, 0.8, 0.0});

    std::array<float, lr8::wa::kQuantumFrames> left{}, right{};
    float* outputs[] = {left.data(), right.data()};
    double now = 0.0;
    for (auto _ : state) {
        host.render(outputs, 2, now);
        now += lr8::wa::kQuantumFrames / kRate;
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SlotHostQuantumChipAndReverb);

// What ending the voices of the engine switched away from costs the audio
// thread in the quantum its fade ends: a chord released into the echo, whose
// two lines are then emptied, and the same with the echo off (an idle echo's
// lines are empty already).
void BM_EngineSilence(benchmark::State& state) {
    constexpr double kRate = 48000.0;
    const std::string& id = lr8::synths::engineIds()[static_cast<std::size_t>(state.range(0))];
    const std::unique_ptr<SynthEngine> engine = lr8::synths::createEngine(id);
    engine->queueParam("dly_on", static_cast<double>(state.range(1)));
    engine->prepare(kRate, lr8::wa::kQuantumFrames);
    std::array<float, lr8::wa::kQuantumFrames> left{}, right{};
    for (auto _ : state) {
        state.PauseTiming();
        engine->noteOn(48, 100);
        engine->noteOn(55, 100);
        for (int quantum = 0; quantum < 8; ++quantum)
            engine->process(left.data(), right.data(), lr8::wa::kQuantumFrames);
        engine->allNotesOff();
        state.ResumeTiming();
        engine->silence();
    }
    state.SetLabel(id + (state.range(1) != 0 ? ", echo on" : ", echo off"));
}
BENCHMARK(BM_EngineSilence)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMicrosecond);

// The quantum that takes the fullest ring: all one pass at the note bound sends,
// the note ons and offs of notes each starting at its own point inside one
// step (as one step of a pattern at the note bound sends them), none due yet.
// The host drains them into its pending list and puts them in order; the
// timer shows that quantum alone, against the 2667 us a quantum lasts at
// 48 kHz. Argument 0: the sine engine (the host's own work), 1: the factory
// engines as a slot plays them.
void BM_SlotHostQuantumDrainingTheFullestRing(benchmark::State& state) {
    constexpr double kRate = 48000.0;
    constexpr double kLead = 0.03;
    constexpr double kStep = 0.125;  // 120 BPM, division 6
    const int events = static_cast<int>(state.range(1));
    std::unique_ptr<SlotSynth> host;
    if (state.range(0) == 0) {
        std::vector<std::unique_ptr<SynthEngine>> engines;
        engines.push_back(std::make_unique<SineEngine>());
        host = std::make_unique<SlotSynth>(kRate, std::move(engines));
    } else {
        host = std::make_unique<SlotSynth>(kRate);
    }
    std::array<float, lr8::wa::kQuantumFrames> left{}, right{};
    float* outputs[] = {left.data(), right.data()};
    double now = 0.0;
    const int notes = events / 2;
    for (auto _ : state) {
        state.PauseTiming();
        for (int k = 0; k < events; ++k) {
            const double on = now + kLead + (k / 2 + 1.0) / (notes + 1.0) * kStep;
            const bool isOn = k % 2 == 0;
            host->queueEvent({isOn ? lr8::synths::SlotEventType::NoteOn : lr8::synths::SlotEventType::NoteOff,
                              30 + (k / 2) % 64, 0.8, isOn ? on : on + kStep - 0.004});
        }
        state.ResumeTiming();
        host->render(outputs, 2, now);
        state.PauseTiming();
        now += lr8::wa::kQuantumFrames / kRate;
        host->queueEvent({lr8::synths::SlotEventType::AllNotesOffNow, 0, 0.0, 0.0});
        host->render(outputs, 2, now);
        now += lr8::wa::kQuantumFrames / kRate;
        state.ResumeTiming();
    }
    state.SetLabel(std::string(state.range(0) == 0 ? "sine" : "factory engines") + ", " + std::to_string(events) +
                   " events");
}
BENCHMARK(BM_SlotHostQuantumDrainingTheFullestRing)
    ->ArgsProduct({{0, 1}, {2047, lr8::synths::kMostEventsPerPass}})
    ->Unit(benchmark::kMicrosecond);

// The same quantum while the pending list already holds all that notes
// longer than the loop window can have booked ahead (note offs and REPEAT's
// later hits, due within the next sixteen steps): the new events are merged
// in front of them all. Sine engine only: the host's own work.
void BM_SlotHostQuantumBesideTheMostWaiting(benchmark::State& state) {
    using lr8::synths::SlotEventType;
    constexpr double kRate = 48000.0;
    constexpr double kLead = 0.03;
    constexpr double kStep = 0.125;
    constexpr int kWaiting = lr8::synths::kMostEventsBookedAhead;
    constexpr int kArriving = lr8::synths::kMostEventsPerPass;
    std::vector<std::unique_ptr<SynthEngine>> engines;
    engines.push_back(std::make_unique<SineEngine>());
    SlotSynth host(kRate, std::move(engines));
    std::array<float, lr8::wa::kQuantumFrames> left{}, right{};
    float* outputs[] = {left.data(), right.data()};
    double now = 0.0;
    const auto quantum = [&] {
        host.render(outputs, 2, now);
        now += lr8::wa::kQuantumFrames / kRate;
    };
    for (auto _ : state) {
        state.PauseTiming();
        host.queueEvent({SlotEventType::AllNotesOffNow, 0, 0.0, 0.0});
        quantum();
        for (int k = 0; k < kWaiting; ++k) {
            const double due = now + kLead + 2 * kStep + (k + 1.0) / kWaiting * 14 * kStep;
            if (!host.queueEvent(
                    {k % 2 == 0 ? SlotEventType::NoteOff : SlotEventType::NoteOn, 30 + k % 64, 0.8, due})) {
                quantum();
                --k;
            }
        }
        quantum();
        for (int k = 0; k < kArriving; ++k) {
            const double on = now + kLead + (k / 2 + 1.0) / (kArriving / 2 + 1.0) * kStep;
            host.queueEvent({k % 2 == 0 ? SlotEventType::NoteOn : SlotEventType::NoteOff, 30 + (k / 2) % 64, 0.8,
                             k % 2 == 0 ? on : on + kStep - 0.004});
        }
        state.ResumeTiming();
        quantum();
    }
    state.SetLabel(std::to_string(kWaiting) + " waiting, " + std::to_string(kArriving) + " arriving");
}
BENCHMARK(BM_SlotHostQuantumBesideTheMostWaiting)->Unit(benchmark::kMicrosecond);

}  // namespace
