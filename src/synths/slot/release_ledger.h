#pragma once

#include <array>
#include <atomic>

#include "synths/slot/slot_event.h"

namespace lr8::synths {

// What a slot's event ring owes the audio thread when it had no room: every
// event but a note on, in fixed room, however many come. A stalled audio
// device stops emptying the ring while the clock thread goes on booking
// passes; a note off or a pedal up refused then would leave its note ringing.
//
// What the ledger holds always comes after all the ring holds: once it holds
// anything, every later event but a note on joins it, room in the ring or
// not, and note ons are refused, until all of it has been handed over, which
// begins when the ring is empty. So the reader meets the stream in the order
// it was sent, but for the collapsing below, and no note on comes between.
//
// In its room the ledger keeps, per key, one note off "at once" (a key let
// go) and one booked ahead (at the latest time booked), and AllNotesOff the
// same way: ending a key later ends no note that was to sound on. The pedal
// and the wheels keep their latest value and time.
//
// A barrier keeps its place among what the ledger holds, as it acts on what
// came before it:
// - AllNotesOffNow empties what was owed before it (the reader would drop it
//   all from the pending list) and is handed over first, after what the ring
//   held.
// - DropPending is handed over between what was owed before it and what was
//   owed after, so what was booked ahead before it is discarded as it would
//   be from the ring, and what came after it is kept. A second DropPending
//   joins what came between the two to what came before the first, as if
//   all had been owed before it.
// Where releases were collapsed in front of a drop, the drop sees only the
// latest time: of a key's two booked releases of which only the earlier has
// come due when the drop is applied, both are discarded. (Stop and PANIC
// follow their drop with releases of their own.)
//
// Writers call under the ring's mutex. The reader (the audio thread) takes no
// lock and allocates nothing: writers owe into one of two pages while the
// reader hands over the other; a page a writer is still in when the reader
// closes it is handed over at the reader's next try.
class ReleaseLedger {
public:
    static constexpr int kKeys = 128;

    // Whether `event` can be owed: any known type but a note on; besides a
    // barrier, with a finite value (it would have no effect when its time
    // came), and a key in range for a note off.
    static bool owable(const SlotEvent& event);

    // Writer side: whether anything is owed or being handed over; then every
    // event must be owed (or refused), not put in the ring.
    bool holdsEvents() const;
    // Writer side: owes an owable event after all owed so far.
    void owe(const SlotEvent& event);

    // Reader side: the next event of the hand-over under way, into `out`;
    // false when none is under way or the page is still being written.
    bool takeNextOwed(SlotEvent& out);
    // Reader side, only once the ring is empty: closes the page writers owe
    // into and starts handing it over; false when nothing is owed.
    bool startHandOver();

private:
    // What was owed between two barriers, collapsed. Plain data: one page is
    // written only by writers, or read only by the reader.
    struct Owed {
        struct Control {
            bool owed = false;
            double value = 0.0;
            double time = 0.0;
        };
        std::array<bool, kKeys> offAtOnce{};
        std::array<bool, kKeys> offBooked{};
        std::array<double, kKeys> offBookedAt{};
        bool allOffAtOnce = false;
        bool allOffBooked = false;
        double allOffBookedAt = 0.0;
        Control sustain, pitchBend, modWheel;

        // The order of the hand-over: note offs at once by key, booked ones
        // by key, AllNotesOff at once and booked, Sustain, PitchBend, ModWheel.
        static constexpr int kPlaces = 2 * kKeys + 5;

        void add(const SlotEvent& event);
        // Takes in what was owed after this, as if owed here.
        void absorb(const Owed& later);
        // The event at hand-over place `place`, if one is owed there.
        bool eventAt(int place, SlotEvent& out) const;
    };
    // One page of the ledger: [AllNotesOffNow] beforeDrop [DropPending] afterDrop.
    struct Page {
        bool silenceFirst = false;
        Owed beforeDrop;
        bool drop = false;
        Owed afterDrop;

        // Hand-over places: the silence, what was owed before the drop (a
        // run of Owed::kPlaces), the drop, what was owed after it.
        static constexpr int kSilencePlace = 0;
        static constexpr int kBeforeDropPlaces = kSilencePlace + 1;
        static constexpr int kDropPlace = kBeforeDropPlaces + Owed::kPlaces;
        static constexpr int kAfterDropPlaces = kDropPlace + 1;
        static constexpr int kPlaces = kAfterDropPlaces + Owed::kPlaces;

        void owe(const SlotEvent& event);
        bool eventAt(int place, SlotEvent& out) const;
    };
    static constexpr int kNoPage = -1;

    std::array<Page, 2> pages_{};
    // Set by the writer owing into a page, cleared by the reader once it has
    // handed that page over.
    std::array<std::atomic<bool>, 2> pageOwes_{};
    // The page writers owe into; the reader turns it over to close the other.
    std::atomic<int> openPage_{0};
    // The page a writer is writing now (kNoPage: none).
    std::atomic<int> writerIn_{kNoPage};
    // The reader has closed a page and not yet handed all of it over.
    std::atomic<bool> handingOver_{false};
    // Reader only: the page closed, whether it is free of writers, the next
    // hand-over place.
    int closedPage_ = kNoPage;
    bool closedPageFree_ = false;
    int nextPlace_ = 0;
};

}  // namespace lr8::synths
