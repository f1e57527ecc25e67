#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "synths/slot/arpeggiator.h"
#include "synths/slot/chip_output.h"
#include "synths/slot/chip_settings.h"
#include "synths/slot/live_note_gate.h"
#include "synths/slot/pending_events.h"
#include "synths/slot/reverb_settings.h"
#include "synths/slot/slot_event.h"
#include "synths/slot/slot_event_ring.h"
#include "synths/slot/slot_reverb.h"
#include "synths/slot/vibrato.h"
#include "synths/synth_engine.h"
#include "wa/render_quantum.h"

namespace lr8::synths {

// The instrument host of one slot: one engine of each kind, the selected one
// rendered per 128-frame quantum with its timed events applied at their exact
// frames, then chip mode, the slot reverb and an output guard.
class SlotSynth {
public:
    // The engine switched away from fades to silence over this time instead
    // of stopping dead, which clicks; then its voices end.
    static constexpr double kSwitchFadeSeconds = 0.005;

    // One engine per entry of engineIds(), in that order.
    explicit SlotSynth(double sampleRate);
    // The given engines in place of the factory's (each prepared here).
    SlotSynth(double sampleRate, std::vector<std::unique_ptr<SynthEngine>> engines);

    SlotSynth(const SlotSynth&) = delete;
    SlotSynth& operator=(const SlotSynth&) = delete;

    // Audio thread: one quantum starting at engine time `now` (seconds) into
    // outputs[0] (left) and outputs[1] (right), as many as `channels` allows.
    void render(float* const* outputs, int channels, double now);

    // Writers (any thread): false when the event was dropped: only a note on
    // is, for a full ring or anything still owed (slot_event_ring.h).
    bool queueEvent(const SlotEvent& event);
    // Any thread: the note ons dropped since the last call, for a full ring
    // or a full pending list (one cut to make room for a release counts).
    // Nothing else is dropped but events of no known type or no finite value.
    std::uint64_t takeDroppedEvents() { return droppedEvents_.exchange(0, std::memory_order_relaxed); }

    // Switches engines at the next quantum; out-of-range indexes are ignored.
    void selectEngine(int index);
    void setChip(const ChipSettings& settings);
    void setReverb(const ReverbSettings& settings);

    // For pushing sounds into the engines' parameter stores.
    std::vector<std::unique_ptr<SynthEngine>>& engines() { return engineList_; }

    double sampleRate() const { return rate_; }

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

    SynthEngine& engine() { return *engineList_[currentEngine_]; }
    ChipSnapshot readChip() const;
    void switchEngineIfRequested();
    void applyChipTransitions();
    void giveTempo();
    void drainRing(double now);
    // Into the pending list; a note on dropped for it, or refused, is counted.
    void addPending(const SlotEvent& event);
    void renderEvents(double now);
    void renderSegment(int from, int to);
    void addFadingEngine();
    void endFade();
    void applyEvent(const SlotEvent& event);
    void applyReverbSettings();
    void guardOutput();

    SlotReverb reverb_;

    std::atomic<double> reverbMix_{0.0};
    std::atomic<double> reverbSize_{0.6};
    std::atomic<double> reverbDecay_{0.4};
    std::atomic<int> reverbChanges_{0};
    int reverbChangesApplied_ = -1;

    std::atomic<bool> chipOn_{false};
    std::atomic<int> chipArpMode_{0};
    std::atomic<double> chipSpeed_{0.6};
    std::atomic<double> chipVibrato_{0.0};
    std::atomic<double> chipBits_{0.0};
    std::atomic<double> chipRate_{0.0};
    std::atomic<double> chipSteps_{0.0};
    std::atomic<double> chipWidth_{0.5};

    ChipSnapshot chip_;
    Arpeggiator arpeggiator_;
    Vibrato vibrato_;
    ChipOutput chipOutput_;
    LiveNoteGate liveGate_;
    bool arpWasActive_ = false;
    bool chipWasOn_ = false;

    double rate_;
    std::vector<std::unique_ptr<SynthEngine>> engineList_;
    SlotEventRing ring_;
    PendingEvents pending_;
    std::atomic<std::uint64_t> droppedEvents_{0};

    std::atomic<int> requestedEngine_{0};
    int currentEngine_ = 0;
    // The engine last switched away from, while it fades out (-1: none); a
    // switch within the fade ends that fade and starts the one of the engine
    // it leaves.
    int fadingEngine_ = -1;
    int fadeFrames_ = 1;
    int fadeFramesLeft_ = 0;
    bool renderedAny_ = false;
    double tempoGiven_ = 0.0;

    std::array<float, wa::kQuantumFrames> blockLeft_{};
    std::array<float, wa::kQuantumFrames> blockRight_{};
    std::array<float, wa::kQuantumFrames> fadeLeft_{};
    std::array<float, wa::kQuantumFrames> fadeRight_{};
};

}  // namespace lr8::synths
