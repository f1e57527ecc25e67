#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include "synths/slot/arpeggiator.h"
#include "synths/slot/chip_output.h"
#include "synths/slot/chip_settings.h"
#include "synths/slot/reverb_settings.h"
#include "synths/slot/slot_event.h"
#include "synths/slot/slot_event_ring.h"
#include "synths/slot/slot_reverb.h"
#include "synths/synth_engine.h"
#include "wa/render_quantum.h"
#include "synths/slot/vibrato.h"

namespace lr8::synths {

// The instrument host of one slot: one engine of each kind, the selected one
// rendered per 128-frame quantum with its timed events applied at their exact
// frames, then chip mode, the slot reverb and an output guard.
class SlotSynth {
public:
    static constexpr int kPendingCapacity = 2048;

    // One engine per entry of engineIds(), in that order.
    explicit SlotSynth(double sampleRate);
    // The given engines in place of the factory's (each prepared here).
    SlotSynth(double sampleRate, std::vector<std::unique_ptr<SynthEngine>> engines);

    SlotSynth(const SlotSynth&) = delete;
    SlotSynth& operator=(const SlotSynth&) = delete;

    // Audio thread: one quantum starting at engine time `now` (seconds) into
    // outputs[0] (left) and outputs[1] (right), as many as `channels` allows.
    void render(float* const* outputs, int channels, double now);

    // Writers (any thread): false when the ring is full and the event dropped.
    bool queueEvent(const SlotEvent& event) { return ring.push(event); }

    // Switches engines at the next quantum; out-of-range indexes are ignored.
    void selectEngine(int index);
    void setChip(const ChipSettings& settings);
    void setReverb(const ReverbSettings& settings);

    // For pushing sounds into the engines' parameter stores.
    std::vector<std::unique_ptr<SynthEngine>>& engines() { return engineList; }

    double sampleRate() const { return rate; }

    // Tempo in beats per minute, written by the bridge and the sound push.
    std::atomic<double> tempo{120.0};

private:
    // One consistent reading of the chip atomics for a quantum.
    struct ChipSnapshot {
        bool on = false;
        bool arpActive = false;
        int arpMode = 0;
        double speed = 0.0;
        double vibrato = 0.0;
        ChipOutputSettings output;
    };

    SynthEngine& engine() { return *engineList[currentEngine]; }
    ChipSnapshot readChip() const;
    void switchEngineIfRequested();
    void applyChipTransitions();
    void giveTempo();
    void drainRing(double now);
    void sortPending();
    void renderEvents(double now);
    void renderSegment(int from, int to);
    void applyEvent(const SlotEvent& event);
    void applyReverbSettings();
    void guardOutput();

    SlotReverb reverb;

    std::atomic<double> reverbMix{0.0};
    std::atomic<double> reverbSize{0.6};
    std::atomic<double> reverbDecay{0.4};
    std::atomic<int> reverbChanges{0};
    int reverbChangesApplied = -1;

    std::atomic<bool> chipOn{false};
    std::atomic<int> chipArpMode{0};
    std::atomic<double> chipSpeed{0.6};
    std::atomic<double> chipVibrato{0.0};
    std::atomic<double> chipBits{0.0};
    std::atomic<double> chipRate{0.0};
    std::atomic<double> chipSteps{0.0};
    std::atomic<double> chipWidth{0.5};

    ChipSnapshot chip;
    Arpeggiator arpeggiator;
    Vibrato vibrato;
    ChipOutput chipOutput;
    bool arpWasActive = false;
    bool chipWasOn = false;

    double rate;
    std::vector<std::unique_ptr<SynthEngine>> engineList;
    SlotEventRing ring;
    std::vector<SlotEvent> pending;

    std::atomic<int> requestedEngine{0};
    int currentEngine = 0;
    double tempoGiven = 0.0;

    std::array<float, wa::kQuantumFrames> blockLeft{};
    std::array<float, wa::kQuantumFrames> blockRight{};
};

}  // namespace lr8::synths
