#include "synths/slot/slot_event_ring.h"

#include "json/lr8_assert.h"

namespace lr8::synths {

bool SlotEventRing::push(const SlotEvent& event) {
    std::lock_guard<std::mutex> lock(writerMutex_);
    const bool noteOn = event.type == SlotEventType::NoteOn;
    const int write = writeIndex_.load(std::memory_order_relaxed);
    const int read = readIndex_.load(std::memory_order_acquire);
    const int held = (write - read + kCapacity) % kCapacity;
    const int room = noteOn ? kCapacity - 1 - kReleaseRoom : kCapacity - 1;
    // Behind what is owed, an event joins it: the ring would hand it over first.
    if (held >= room || ledger_.holdsEvents()) {
        if (noteOn || !ReleaseLedger::owable(event)) return false;
        ledger_.owe(event);
        return true;
    }
    const int next = (write + 1) % kCapacity;
    LR8_ASSERT(write >= 0 && write < kCapacity);
    entries_[write] = event;
    writeIndex_.store(next, std::memory_order_release);
    return true;
}

bool SlotEventRing::pop(SlotEvent& out) {
    // Nothing enters the ring while the ledger holds events: a hand-over
    // under way goes on before the ring is read again.
    if (ledger_.takeNextOwed(out)) return true;
    const int read = readIndex_.load(std::memory_order_relaxed);
    if (read == writeIndex_.load(std::memory_order_acquire))
        return ledger_.startHandOver() && ledger_.takeNextOwed(out);
    LR8_ASSERT(read >= 0 && read < kCapacity);
    out = entries_[read];
    readIndex_.store((read + 1) % kCapacity, std::memory_order_release);
    return true;
}

}  // namespace lr8::synths
