/*
 * Collects note timestamps in one fixed lane per stage and prints them as text. A writer claims a
 * slot by an atomic increment and then fills it, so concurrent writers never share one. The stamp
 * fields themselves are not atomic, which is why reading has to wait for the writers to finish.
 */
#include "synths/slot/note_stage_probe.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace lr8::synths {

NoteStageProbe& NoteStageProbe::global() {
    // Made at compile time: the first stamp, on any thread, builds nothing.
    static constinit NoteStageProbe probe;
    return probe;
}

std::int64_t NoteStageProbe::nowNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void NoteStageProbe::stamp(NoteStage stage, int note, double engineTime) {
    if (enabled()) put(stage, note, nowNanoseconds(), engineTime);
}

void NoteStageProbe::quantumApplies(int note, double engineTime) {
    if (!enabled()) return;
    put(NoteStage::Quantum, note, nowNanoseconds(), engineTime);
    // The block's time was saved earlier by blockStarted(); copying it per note gives each note
    // its own Block stamp.
    put(NoteStage::Block, note, blockStart_.load(std::memory_order_relaxed), engineTime);
}

void NoteStageProbe::put(NoteStage stage, int note, std::int64_t nanoseconds, double engineTime) {
    Lane& lane = lanes_[static_cast<std::size_t>(stage)];
    // The count keeps rising once the lane is full, so text() has to limit it to kCapacity.
    const int index = lane.count.fetch_add(1);
    if (index < kCapacity) lane.stamps[static_cast<std::size_t>(index)] = {nanoseconds, note, engineTime};
}

std::string NoteStageProbe::text() const {
    std::string out;
    char line[96];
    for (int stage = 0; stage < kNoteStageCount; ++stage) {
        const Lane& lane = lanes_[static_cast<std::size_t>(stage)];
        const int count = std::min(lane.count.load(), kCapacity);
        for (int i = 0; i < count; ++i) {
            const Stamp& s = lane.stamps[static_cast<std::size_t>(i)];
            // The cast makes the argument match %lld whatever type std::int64_t is on the
            // platform.
            std::snprintf(line, sizeof line, "%d %d %lld %.9f\n", stage, s.note, static_cast<long long>(s.nanoseconds),
                          s.engineTime);
            out += line;
        }
    }
    return out;
}

}  // namespace lr8::synths
