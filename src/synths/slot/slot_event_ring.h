#pragma once

#include <array>
#include <atomic>
#include <mutex>

#include "synths/slot/slot_event.h"
#include "synths/slot/slot_event_bounds.h"

namespace lr8::synths {

// Fixed ring of slot events: any number of writers serialise on a mutex, one
// reader (the audio thread) takes no lock. Holds at most kCapacity - 1 events:
// all one pass of a pattern at the note bound sends a slot, and the live
// input beside it (slot_event_bounds.h). Should it still run short, note ons
// give way: they are refused while the last kReleaseRoom places are left,
// so a note off or a pedal up finds room after them.
class SlotEventRing {
public:
    static constexpr int kCapacity = kMostEventsQueued + 1;
    static constexpr int kReleaseRoom = kLiveEventRoom;

    // Writer side: false (event dropped) when the ring is full, or for a note
    // on when only the room kept for releases is left.
    bool push(const SlotEvent& event);

    // Reader side: the oldest event into `out`; false when the ring is empty.
    bool pop(SlotEvent& out);

private:
    std::array<SlotEvent, kCapacity> entries_{};
    std::atomic<int> writeIndex_{0};
    std::atomic<int> readIndex_{0};
    std::mutex writerMutex_;
};

}  // namespace lr8::synths
