#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

namespace lr8::synths {

// The stages a live note passes from the computer key to the device block
// that carries its first sample, in order.
enum class NoteStage : int {
    KeyCallback,  // the view's key handler took the press
    NoteOn,       // the application object's note-on, model lock held
    Ring,         // the note event is in the slot host's ring
    Quantum,      // the quantum that applies it started rendering it
    Block,        // the device callback that renders that quantum started
};
inline constexpr int kNoteStageCount = 5;

// An opt-in measurement of that way, for a measuring run (the key latency
// tool), not for the program's users. Each stage stamps the steady clock,
// which here is the system's monotonic clock, so a tool in another process
// can stamp the key it sends on the same clock. Off, a stamp costs one
// relaxed load; on, it is lock-free and allocation-free, so the audio thread
// and the chain helpers may stamp too.
class NoteStageProbe {
public:
    static constexpr int kCapacity = 8192;  // stamps per stage; later ones are dropped

    static NoteStageProbe& global();
    static std::int64_t nowNanoseconds();

    // Message thread, before the notes start: stamping on from now.
    void enable() { on_.store(true); }
    bool enabled() const { return on_.load(std::memory_order_relaxed); }

    // Any thread: one stamp of a stage for a note.
    void stamp(NoteStage stage, int note, double engineTime = 0.0);
    // Audio thread, first thing in every device callback.
    void blockStarted() {
        if (enabled()) blockStart_.store(nowNanoseconds(), std::memory_order_relaxed);
    }
    // Any thread rendering a quantum that applies a note: stamps the
    // quantum's moment and the start of the device callback around it.
    void quantumApplies(int note, double engineTime);

    // One line per stamp, "stage note nanoseconds engineTime", stage by
    // stage; read once the stamping threads have stopped.
    std::string text() const;

private:
    struct Stamp {
        std::int64_t nanoseconds = 0;
        int note = 0;
        double engineTime = 0.0;
    };
    struct Lane {
        std::atomic<int> count{0};
        std::array<Stamp, kCapacity> stamps{};
    };

    void put(NoteStage stage, int note, std::int64_t nanoseconds, double engineTime);

    std::atomic<bool> on_{false};
    std::atomic<std::int64_t> blockStart_{0};
    std::array<Lane, kNoteStageCount> lanes_{};
};

}  // namespace lr8::synths
