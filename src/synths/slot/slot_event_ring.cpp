#include "synths/slot/slot_event_ring.h"

namespace lr8::synths {

bool SlotEventRing::push(const SlotEvent& event) {
    std::lock_guard<std::mutex> lock(writerMutex);
    const int write = writeIndex.load(std::memory_order_relaxed);
    const int next = (write + 1) % kCapacity;
    if (next == readIndex.load(std::memory_order_acquire)) return false;
    entries[write] = event;
    writeIndex.store(next, std::memory_order_release);
    return true;
}

bool SlotEventRing::pop(SlotEvent& out) {
    const int read = readIndex.load(std::memory_order_relaxed);
    if (read == writeIndex.load(std::memory_order_acquire)) return false;
    out = entries[read];
    readIndex.store((read + 1) % kCapacity, std::memory_order_release);
    return true;
}

}  // namespace lr8::synths
