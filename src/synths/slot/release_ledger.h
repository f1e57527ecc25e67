#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "synths/slot/slot_event.h"

namespace lr8::synths {

// What a slot's event ring owes the audio thread when it had no room: every
// event but a note on, in fixed room, however many come. A stalled audio
// device stops emptying the ring while the clock thread goes on booking
// passes; a note off or a pedal up refused then would leave its note ringing.
//
// Releases are kept per key, one for "at once" (a key let go) and one timed
// (the latest time booked): ending a key twice, or at the later of two
// times, ends no note that was to sound on. The wheels and the pedal keep
// their latest value. DropPending and AllNotesOffNow keep the place in the
// ring's stream where they were sent, as they act on what came before them.
//
// While anything is owed, the ring refuses note ons: everything owed is
// handed over after what the ring held, so a note on let in meanwhile could
// be ended by a release sent before it.
//
// Writers call under the ring's mutex; the reader (the audio thread) takes no
// lock and allocates nothing.
class ReleaseLedger {
public:
    static constexpr int kKeys = 128;

    // Writer side: whether `event` can be owed (any known type but a note
    // on, with a finite value, and a key in range for a note off).
    static bool owable(const SlotEvent& event);
    // Writer side: whether a note on must be refused now.
    bool owing() const { return owed_.load() || scanning_.load(); }
    // Writer side: whether `event` must join what is owed although the ring
    // has room: a wheel or the pedal whose earlier value is still owed.
    bool keepsAfter(const SlotEvent& event) const;
    // Writer side: owes an owable event; `sent` is the count of events the
    // ring has taken so far (where a DropPending or AllNotesOffNow belongs).
    void owe(const SlotEvent& event, std::uint64_t sent);

    // Reader side, with the count of ring events handed over so far: a
    // DropPending or AllNotesOffNow whose place has come, into `out`.
    bool takeDueBarrier(std::uint64_t handedOver, SlotEvent& out);
    // Reader side: the next owed event of the hand-over in progress, if one is.
    bool takeNextOwed(SlotEvent& out);
    // Reader side, once the ring is empty: starts handing over what is owed;
    // false when nothing is.
    bool startHandOver();

private:
    struct Entry {
        std::atomic<bool> owed{false};
        std::atomic<double> value{0.0};
        std::atomic<double> time{0.0};
    };
    static constexpr std::uint64_t kNoPlace = UINT64_MAX;
    // Entries: note offs at once, timed note offs, AllNotesOff at once and
    // timed, then Sustain, PitchBend and ModWheel.
    static constexpr int kTimedOffs = kKeys;
    static constexpr int kAllOffAtOnce = 2 * kKeys;
    static constexpr int kAllOffTimed = kAllOffAtOnce + 1;
    static constexpr int kSustain = kAllOffTimed + 1;
    static constexpr int kPitchBend = kSustain + 1;
    static constexpr int kModWheel = kPitchBend + 1;
    static constexpr int kEntries = kModWheel + 1;

    static int entryOf(const SlotEvent& event);
    static SlotEvent eventOf(int entry, double value, double time);

    std::array<Entry, kEntries> entries_{};
    std::atomic<std::uint64_t> dropPendingAt_{kNoPlace};
    std::atomic<std::uint64_t> allOffNowAt_{kNoPlace};
    std::atomic<bool> owed_{false};
    std::atomic<bool> scanning_{false};
    // Reader only: the next entry of the hand-over in progress (kEntries: none).
    int cursor_ = kEntries;
};

}  // namespace lr8::synths
