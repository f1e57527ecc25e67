#include "synths/slot/release_ledger.h"

#include <algorithm>
#include <cmath>

namespace lr8::synths {

namespace {

using enum SlotEventType;

// Booked for a time to come; "at once" otherwise, as the keyboards send.
bool booked(const SlotEvent& event) { return std::isfinite(event.time) && event.time > 0.0; }

bool isBarrier(SlotEventType type) { return type == DropPending || type == AllNotesOffNow; }

// Hand-over places of one Owed: a run of a note off at once per key, a run of
// a booked one per key, then one place each.
constexpr int kOffsAtOnce = 0;
constexpr int kOffsBooked = kOffsAtOnce + ReleaseLedger::kKeys;
constexpr int kAllOffAtOnce = kOffsBooked + ReleaseLedger::kKeys;
constexpr int kAllOffBooked = kAllOffAtOnce + 1;
constexpr int kSustain = kAllOffBooked + 1;
constexpr int kPitchBend = kSustain + 1;
constexpr int kModWheel = kPitchBend + 1;

}  // namespace

bool ReleaseLedger::owable(const SlotEvent& event) {
    if (isBarrier(event.type)) return true;  // it acts when taken, whatever its value
    if (!std::isfinite(event.value)) return false;
    switch (event.type) {
        case NoteOff: return event.key >= 0 && event.key < kKeys;
        case AllNotesOff:
        case PitchBend:
        case ModWheel:
        case Sustain: return true;
        default: return false;
    }
}

void ReleaseLedger::Owed::add(const SlotEvent& event) {
    const auto bookLater = [&event](bool& owed, double& at) {
        at = owed ? std::max(at, event.time) : event.time;
        owed = true;
    };
    const auto keepLatest = [&event](Control& control) { control = {true, event.value, event.time}; };
    const auto key = static_cast<std::size_t>(event.key);
    switch (event.type) {
        case NoteOff:
            if (booked(event)) {
                bookLater(offBooked[key], offBookedAt[key]);
            } else {
                offAtOnce[key] = true;
            }
            break;
        case AllNotesOff:
            if (booked(event)) {
                bookLater(allOffBooked, allOffBookedAt);
            } else {
                allOffAtOnce = true;
            }
            break;
        case Sustain: keepLatest(sustain); break;
        case PitchBend: keepLatest(pitchBend); break;
        case ModWheel: keepLatest(modWheel); break;
        default: break;
    }
}

void ReleaseLedger::Owed::absorb(const Owed& later) {
    SlotEvent owed;
    for (int place = 0; place < kPlaces; ++place) {
        if (later.eventAt(place, owed)) add(owed);
    }
}

bool ReleaseLedger::Owed::eventAt(int place, SlotEvent& out) const {
    const auto control = [&out](const Control& owed, SlotEventType type) {
        if (owed.owed) out = {type, 0, owed.value, owed.time};
        return owed.owed;
    };
    static_assert(kModWheel + 1 == kPlaces);
    if (place < kOffsBooked) {
        const int key = place - kOffsAtOnce;
        const auto index = static_cast<std::size_t>(key);
        if (offAtOnce[index]) out = {NoteOff, key, 0.0, 0.0};
        return offAtOnce[index];
    }
    if (place < kAllOffAtOnce) {
        const int key = place - kOffsBooked;
        const auto index = static_cast<std::size_t>(key);
        if (offBooked[index]) out = {NoteOff, key, 0.0, offBookedAt[index]};
        return offBooked[index];
    }
    switch (place) {
        case kAllOffAtOnce:
            if (allOffAtOnce) out = {AllNotesOff, 0, 0.0, 0.0};
            return allOffAtOnce;
        case kAllOffBooked:
            if (allOffBooked) out = {AllNotesOff, 0, 0.0, allOffBookedAt};
            return allOffBooked;
        case kSustain: return control(sustain, Sustain);
        case kPitchBend: return control(pitchBend, PitchBend);
        case kModWheel: return control(modWheel, ModWheel);
        default: return false;
    }
}

void ReleaseLedger::Page::owe(const SlotEvent& event) {
    if (event.type == AllNotesOffNow) {
        // It drops all that came before it from the pending list.
        *this = Page{};
        silenceFirst = true;
    } else if (event.type == DropPending) {
        // Two drops act on what came before the second as one drop there.
        if (drop) {
            beforeDrop.absorb(afterDrop);
            afterDrop = Owed{};
        }
        drop = true;
    } else {
        (drop ? afterDrop : beforeDrop).add(event);
    }
}

bool ReleaseLedger::Page::eventAt(int place, SlotEvent& out) const {
    if (place == kSilencePlace) {
        if (silenceFirst) out = {AllNotesOffNow, 0, 0.0, 0.0};
        return silenceFirst;
    }
    if (place < kDropPlace) return beforeDrop.eventAt(place - kBeforeDropPlaces, out);
    if (place == kDropPlace) {
        if (drop) out = {DropPending, 0, 0.0, 0.0};
        return drop;
    }
    return afterDrop.eventAt(place - kAfterDropPlaces, out);
}

bool ReleaseLedger::holdsEvents() const {
    // The open page first: a page closed after that was read is still being
    // handed over when handingOver_ is read (startHandOver sets it first).
    if (pageOwes_[static_cast<std::size_t>(openPage_.load())].load()) return true;
    return handingOver_.load();
}

void ReleaseLedger::owe(const SlotEvent& event) {
    // Say which page is being written before writing it, and write the page
    // still open after saying so: the reader closes a page and then looks
    // whether a writer is in it.
    int page = openPage_.load();
    for (;;) {
        writerIn_.store(page);
        const int open = openPage_.load();
        if (open == page) break;
        page = open;
    }
    pages_[static_cast<std::size_t>(page)].owe(event);
    pageOwes_[static_cast<std::size_t>(page)].store(true);
    writerIn_.store(kNoPage);
}

bool ReleaseLedger::startHandOver() {
    if (closedPage_ != kNoPage) return false;
    const int open = openPage_.load();
    if (!pageOwes_[static_cast<std::size_t>(open)].load()) return false;
    // Before the page turns: a writer that finds the other page open and
    // empty must still owe, or its event would overtake the closed page.
    handingOver_.store(true);
    openPage_.store(1 - open);
    closedPage_ = open;
    closedPageFree_ = false;
    nextPlace_ = 0;
    return true;
}

bool ReleaseLedger::takeNextOwed(SlotEvent& out) {
    if (closedPage_ == kNoPage) return false;
    if (!closedPageFree_) {
        if (writerIn_.load() == closedPage_) return false;
        closedPageFree_ = true;
    }
    Page& page = pages_[static_cast<std::size_t>(closedPage_)];
    while (nextPlace_ < Page::kPlaces) {
        if (page.eventAt(nextPlace_++, out)) return true;
    }
    page = Page{};
    pageOwes_[static_cast<std::size_t>(closedPage_)].store(false);
    closedPage_ = kNoPage;
    handingOver_.store(false);
    return false;
}

}  // namespace lr8::synths
