#include "synths/slot/slot_event_ring.h"

#include "json/lr8_assert.h"

namespace lr8::synths {

bool SlotEventRing::push(const SlotEvent& event) {
    std::lock_guard<std::mutex> lock(writerMutex_);
    const bool noteOn = event.type == SlotEventType::NoteOn;
    if (noteOn && ledger_.owing()) return false;
    const int write = writeIndex_.load(std::memory_order_relaxed);
    const int read = readIndex_.load(std::memory_order_acquire);
    const int held = (write - read + kCapacity) % kCapacity;
    const int room = noteOn ? kCapacity - 1 - kReleaseRoom : kCapacity - 1;
    if (held >= room || ledger_.keepsAfter(event)) {
        if (noteOn || !ReleaseLedger::owable(event)) return false;
        ledger_.owe(event, sent_);
        return true;
    }
    const int next = (write + 1) % kCapacity;
    LR8_ASSERT(write >= 0 && write < kCapacity);
    entries_[write] = event;
    writeIndex_.store(next, std::memory_order_release);
    ++sent_;
    return true;
}

bool SlotEventRing::pop(SlotEvent& out) {
    if (ledger_.takeDueBarrier(handedOver_, out)) return true;
    // A hand-over once begun ends before the ring is read again.
    if (ledger_.takeNextOwed(out)) return true;
    const int read = readIndex_.load(std::memory_order_relaxed);
    if (read == writeIndex_.load(std::memory_order_acquire))
        return ledger_.startHandOver() && ledger_.takeNextOwed(out);
    LR8_ASSERT(read >= 0 && read < kCapacity);
    out = entries_[read];
    readIndex_.store((read + 1) % kCapacity, std::memory_order_release);
    ++handedOver_;
    return true;
}

}  // namespace lr8::synths
