#pragma once

#include <cstddef>
#include <vector>

#include "synths/slot/slot_event.h"
#include "synths/slot/slot_event_bounds.h"

namespace lr8::synths {

// The events a slot host has taken from its ring and not yet applied, kept
// in the order they come due; events due at the same time keep the order in
// which they came. The room is reserved at construction and never grows, so
// the audio thread, which alone uses it, never allocates.
class PendingEvents {
public:
    static constexpr std::size_t kCapacity = kMostEventsQueued;

    PendingEvents();

    // Appends an event; false (the event is dropped) when the list is full.
    bool add(const SlotEvent& event);
    // Puts the events added since the last call into their places: a stable
    // merge sort of them, merged with those already in order. Costs about
    // n log n for n new events, however many wait already.
    void sort();

    std::size_t size() const { return events_.size(); }
    // After sort(): the i-th event to come due.
    const SlotEvent& operator[](std::size_t i) const { return events_[i]; }
    // Removes the first count events.
    void removeFront(std::size_t count);
    // Drops every event due later than `now`; the rest keep their order.
    void dropLaterThan(double now);
    void clear();

private:
    std::vector<SlotEvent> events_;
    // The new events while they are sorted.
    std::vector<SlotEvent> scratch_;
    // How many events at the front are in order.
    std::size_t sorted_ = 0;
};

}  // namespace lr8::synths
