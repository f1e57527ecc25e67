#include "synths/slot/slot_event_ring.h"

#include "json/lr8_assert.h"

namespace lr8::synths {

bool SlotEventRing::push(const SlotEvent& event) {
    std::lock_guard<std::mutex> lock(writerMutex_);
    const int write = writeIndex_.load(std::memory_order_relaxed);
    const int read = readIndex_.load(std::memory_order_acquire);
    const int held = (write - read + kCapacity) % kCapacity;
    const int room = event.type == SlotEventType::NoteOn ? kCapacity - 1 - kReleaseRoom : kCapacity - 1;
    if (held >= room) return false;
    const int next = (write + 1) % kCapacity;
    LR8_ASSERT(write >= 0 && write < kCapacity);
    entries_[write] = event;
    writeIndex_.store(next, std::memory_order_release);
    return true;
}

bool SlotEventRing::pop(SlotEvent& out) {
    const int read = readIndex_.load(std::memory_order_relaxed);
    if (read == writeIndex_.load(std::memory_order_acquire)) return false;
    LR8_ASSERT(read >= 0 && read < kCapacity);
    out = entries_[read];
    readIndex_.store((read + 1) % kCapacity, std::memory_order_release);
    return true;
}

}  // namespace lr8::synths
