#pragma once

#include <array>
#include <atomic>
#include <mutex>

#include "synths/slot/release_ledger.h"
#include "synths/slot/slot_event.h"
#include "synths/slot/slot_event_bounds.h"

namespace lr8::synths {

// Fixed ring of slot events: any number of writers serialise on a mutex, one
// reader (the audio thread) takes no lock. Holds at most kCapacity - 1 events:
// all one pass of a pattern at the note bound sends a slot, and the live
// input beside it (slot_event_bounds.h). Should it still run short, note ons
// give way: they are refused while the last kReleaseRoom places are left,
// so a note off or a pedal up finds room after them. Past that (a reader
// stalled for long, bookings past the bound), every event but a note on is
// owed in the ring's release ledger, and so is every one after it until the
// ledger has handed all over, after what the ring held: only note ons are
// ever refused, and a stop or PANIC owed acts on all sent before it.
class SlotEventRing {
public:
    static constexpr int kCapacity = kMostEventsQueued + 1;
    static constexpr int kReleaseRoom = kLiveEventRoom;

    // Writer side: false (event dropped) only for a note on that finds no
    // room or finds something owed, and for an event the ledger cannot owe
    // (ReleaseLedger::owable) that finds the ring full or something owed.
    bool push(const SlotEvent& event);

    // Reader side: the next event into `out`, in the order sent: what the
    // ring holds, then what the ledger owes; false when nothing is left (or
    // the ledger's next page is still being written: it comes at the next call).
    bool pop(SlotEvent& out);

private:
    std::array<SlotEvent, kCapacity> entries_{};
    std::atomic<int> writeIndex_{0};
    std::atomic<int> readIndex_{0};
    std::mutex writerMutex_;
    ReleaseLedger ledger_;
};

}  // namespace lr8::synths
