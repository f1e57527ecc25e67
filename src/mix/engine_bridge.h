#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "mix/audio_engine.h"
#include "mix/engine_io.h"

namespace lr8::synths {
class SlotSynth;
}

namespace lr8::app {

// The real EngineIo: drives the current AudioEngine and the four slot
// instrument hosts bound to it. Owned by the runtime host, which hands it a
// new engine whenever the audio device restarts at another sample rate.
//
// The engine pointer is read and replaced only with atomic shared-pointer
// loads and stores; every operation works on its own copy. Operations that
// touch the graph take its mutex, blocking for at most one pre-render.
class EngineBridge : public EngineIo {
public:
    static constexpr int kSlots = mix::AudioEngine::kSlots;
    static constexpr double kNoLead = 1e9;
    static constexpr double kDefaultTempo = 120.0;
    static constexpr double kNoEngineSampleRate = 48000.0;

    // Binds the engine (possibly empty) at once. Without a tempo, the
    // bridge's own constant 120 BPM stands in until tempoSource is set.
    explicit EngineBridge(std::shared_ptr<mix::AudioEngine> engine, const double* tempo = nullptr);
    ~EngineBridge() override;
    EngineBridge(const EngineBridge&) = delete;
    EngineBridge& operator=(const EngineBridge&) = delete;

    // Binds four new slot hosts to the new engine, then swaps the pointer; the
    // old engine dies here when this was its last owner.
    void setEngine(std::shared_ptr<mix::AudioEngine> engine);
    // Creates four new slot hosts and installs them as the engine's slot
    // sources; the old hosts live on while their old source nodes hold them.
    void bindEngine(const std::shared_ptr<mix::AudioEngine>& engine);
    // A copy of the current engine pointer, possibly empty.
    std::shared_ptr<mix::AudioEngine> engine() const { return engine_.load(); }

    double currentTime() override;
    double sampleRate() override;
    void sendEvent(int slot, const SlotEvent& event) override;
    synths::SlotSynth* slotSynth(int slot) override;
    void automate(AutomationTarget target, int index, AutomationKind kind, double value, double time,
                  double timeConstant) override;
    void setEcho(EchoSetting setting, double value) override;
    void triggerDrum(int lane, double time, double velocity) override;
    void setDrumLane(int lane, const DrumLaneMix& mix) override;
    void setDrumVoice(int lane, const DrumVoice& voice) override;
    void setDrumChip(const DrumChip& chip) override;
    void setSlotActive(int slot, bool on) override;
    void update(double now) override;
    bool isLive() override { return true; }
    double lastEventTime(int slot) override;
    // The current engine's output latency; 0 without an engine.
    double outputLatency() override;

    // Timing figures of timed note-ons since the timing monitor last took
    // them (it exchanges them with kNoLead and 0 from its own thread).
    std::atomic<double> minLeadMs{kNoLead};
    std::atomic<int> leadCount{0};
    // Any thread (the timing monitor's): the slot events the slot hosts
    // dropped, their queues full, since the last call. (The drum machine
    // counts its own.)
    std::uint64_t takeDroppedEvents();

    // Beats per minute, read without a lock while the caller holds the
    // application object's mutex.
    const double* tempoSource;

private:
    void recordLead(double leadMs);

    std::array<std::shared_ptr<synths::SlotSynth>, kSlots> synths_;
    std::mutex bridgeMutex_;  // guards synths_
    std::array<double, kSlots> lastEventTimes_{};
    std::atomic<std::shared_ptr<mix::AudioEngine>> engine_;
};

}  // namespace lr8::app
