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
//
// The room holds all the sequencer can have booked ahead (slot_event_bounds.h).
// Should it still run short, a note on gives way: note ons stop being taken
// while the last kReleaseRoom places are left, and a release or a control
// that finds the list full takes the place of the latest note on waiting.
// With no note on waiting, it is refused, and its taker applies it at once:
// then nothing it could end too soon waits to start.
class PendingEvents {
public:
    enum class Added {
        Taken,
        TakenForANoteOn,  // the latest note on waiting gave its place
        Refused,
    };

    static constexpr std::size_t kCapacity = kMostEventsPending;
    // What one drain of the ring adds at most; more between two sorts are
    // put in order as they come.
    static constexpr std::size_t kMostAddedPerSort = kMostEventsQueued;
    static constexpr std::size_t kReleaseRoom = kLiveEventRoom;

    PendingEvents();

    // Takes an event, or refuses it: a note on with no room left for it, or
    // any other event with no note on waiting to give way.
    Added add(const SlotEvent& event);
    // Puts the events added since the last call into their places: a stable
    // merge sort of them, merged with those already in order. Costs about
    // n log n for n new events, however many wait already.
    void sort();

    std::size_t size() const { return events_.size() - head_; }
    // After sort(): the i-th event to come due.
    const SlotEvent& operator[](std::size_t i) const { return events_[head_ + i]; }
    // Removes the first count events.
    void removeFront(std::size_t count);
    // Drops every event due later than `now`; the rest keep their order.
    void dropLaterThan(double now);
    void clear();

private:
    // Moves the waiting events to the front of the room.
    void compact();
    // Gives the place of the latest note on waiting; false when none waits.
    bool cutLatestNoteOn();

    // The waiting events are events_[head_, size): applied ones leave from
    // the front without moving the rest.
    std::vector<SlotEvent> events_;
    std::size_t head_ = 0;
    // The new events while they are sorted.
    std::vector<SlotEvent> scratch_;
    // Up to where, from head_, the events are in order.
    std::size_t sorted_ = 0;
};

}  // namespace lr8::synths
