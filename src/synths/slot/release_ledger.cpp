#include "synths/slot/release_ledger.h"

#include <algorithm>
#include <cmath>

namespace lr8::synths {

namespace {

// Booked for a time to come; "at once" otherwise, as the keyboards send.
bool timed(const SlotEvent& event) { return std::isfinite(event.time) && event.time > 0.0; }

}  // namespace

bool ReleaseLedger::owable(const SlotEvent& event) {
    using enum SlotEventType;
    if (!std::isfinite(event.value)) return false;  // it would have no effect when its time came
    switch (event.type) {
        case NoteOff: return event.key >= 0 && event.key < kKeys;
        case AllNotesOff:
        case DropPending:
        case AllNotesOffNow:
        case PitchBend:
        case ModWheel:
        case Sustain: return true;
        default: return false;
    }
}

int ReleaseLedger::entryOf(const SlotEvent& event) {
    using enum SlotEventType;
    switch (event.type) {
        case NoteOff: return timed(event) ? kTimedOffs + event.key : event.key;
        case AllNotesOff: return timed(event) ? kAllOffTimed : kAllOffAtOnce;
        case Sustain: return kSustain;
        case PitchBend: return kPitchBend;
        case ModWheel: return kModWheel;
        default: return -1;
    }
}

SlotEvent ReleaseLedger::eventOf(int entry, double value, double time) {
    using enum SlotEventType;
    if (entry < kTimedOffs) return {NoteOff, entry, 0.0, 0.0};
    if (entry < kAllOffAtOnce) return {NoteOff, entry - kTimedOffs, 0.0, time};
    if (entry == kAllOffAtOnce) return {AllNotesOff, 0, 0.0, 0.0};
    if (entry == kAllOffTimed) return {AllNotesOff, 0, 0.0, time};
    const SlotEventType control = entry == kSustain ? Sustain : entry == kPitchBend ? PitchBend : ModWheel;
    return {control, 0, value, time};
}

bool ReleaseLedger::keepsAfter(const SlotEvent& event) const {
    using enum SlotEventType;
    const bool control = event.type == Sustain || event.type == PitchBend || event.type == ModWheel;
    return control && owable(event) && entries_[static_cast<std::size_t>(entryOf(event))].owed.load();
}

void ReleaseLedger::owe(const SlotEvent& event, std::uint64_t sent) {
    using enum SlotEventType;
    if (event.type == DropPending || event.type == AllNotesOffNow) {
        // One owed already acts on all this one would: only releases and
        // controls came between them.
        std::atomic<std::uint64_t>& place = event.type == DropPending ? dropPendingAt_ : allOffNowAt_;
        if (place.load() == kNoPlace) place.store(sent);
    } else {
        Entry& entry = entries_[static_cast<std::size_t>(entryOf(event))];
        const bool release = event.type == NoteOff || event.type == AllNotesOff;
        double time = event.time;
        // Of two releases of a key the later time ends no note too soon.
        if (release && timed(event) && entry.owed.load()) time = std::max(time, entry.time.load());
        entry.value.store(event.value);
        entry.time.store(time);
        entry.owed.store(true);
    }
    owed_.store(true);
}

bool ReleaseLedger::takeDueBarrier(std::uint64_t handedOver, SlotEvent& out) {
    // Both owed at one place: DropPending was sent first.
    for (auto type : {SlotEventType::DropPending, SlotEventType::AllNotesOffNow}) {
        std::atomic<std::uint64_t>& place = type == SlotEventType::DropPending ? dropPendingAt_ : allOffNowAt_;
        if (place.load() > handedOver) continue;
        place.store(kNoPlace);
        out = {type, 0, 0.0, 0.0};
        return true;
    }
    return false;
}

bool ReleaseLedger::takeNextOwed(SlotEvent& out) {
    if (cursor_ >= kEntries) return false;
    while (cursor_ < kEntries) {
        Entry& entry = entries_[static_cast<std::size_t>(cursor_)];
        const int index = cursor_++;
        if (!entry.owed.exchange(false)) continue;
        // Read after the flag: a writer stores the value first.
        out = eventOf(index, entry.value.load(), entry.time.load());
        if (cursor_ == kEntries) scanning_.store(false);
        return true;
    }
    scanning_.store(false);
    return false;
}

bool ReleaseLedger::startHandOver() {
    if (!owed_.load()) return false;
    // Note ons stay refused until the whole hand-over is done: one let in
    // before would be applied after the releases sent before it, as it must.
    scanning_.store(true);
    owed_.store(false);
    cursor_ = 0;
    return true;
}

}  // namespace lr8::synths
