#include "synths/slot/pending_events.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "json/lr8_assert.h"

namespace lr8::synths {

namespace {

// Short runs are put in order by insertion first, then merged in pairs.
constexpr std::size_t kInsertionRun = 16;

// A NaN time counts as already due, so it sorts to the front.
double dueTime(const SlotEvent& event) {
    return std::isnan(event.time) ? -std::numeric_limits<double>::infinity() : event.time;
}

void insertionSort(SlotEvent* first, SlotEvent* last) {
    for (SlotEvent* i = first + 1; i < last; ++i) {
        const SlotEvent event = *i;
        SlotEvent* j = i;
        for (; j > first && dueTime(*(j - 1)) > dueTime(event); --j) *j = *(j - 1);
        *j = event;
    }
}

// Merges two runs in order into `out`; on equal times the first run's event
// goes first.
void mergeRuns(const SlotEvent* a, const SlotEvent* aEnd, const SlotEvent* b, const SlotEvent* bEnd, SlotEvent* out) {
    while (a < aEnd && b < bEnd) *out++ = dueTime(*b) < dueTime(*a) ? *b++ : *a++;
    out = std::copy(a, aEnd, out);
    std::copy(b, bEnd, out);
}

// Sorts `count` events stably, using `spare` (room for as many) as the other
// buffer; returns whichever of the two holds them in order.
SlotEvent* mergeSort(SlotEvent* events, SlotEvent* spare, std::size_t count) {
    for (std::size_t lo = 0; lo < count; lo += kInsertionRun) {
        insertionSort(events + lo, events + std::min(lo + kInsertionRun, count));
    }
    for (std::size_t width = kInsertionRun; width < count; width *= 2) {
        for (std::size_t lo = 0; lo < count; lo += 2 * width) {
            const std::size_t mid = std::min(lo + width, count);
            const std::size_t hi = std::min(lo + 2 * width, count);
            mergeRuns(events + lo, events + mid, events + mid, events + hi, spare + lo);
        }
        std::swap(events, spare);
    }
    return events;
}

}  // namespace

PendingEvents::PendingEvents() : scratch_(kMostAddedPerSort) { events_.reserve(kCapacity); }

PendingEvents::Added PendingEvents::add(const SlotEvent& event) {
    const bool noteOn = event.type == SlotEventType::NoteOn;
    if (noteOn && size() + kReleaseRoom >= kCapacity) return Added::Refused;
    // The sort's room for new events: a drain of the ring fits in it.
    if (events_.size() - sorted_ >= kMostAddedPerSort) sort();
    Added added = Added::Taken;
    if (size() >= kCapacity) {
        if (!cutLatestNoteOn()) return Added::Refused;
        added = Added::TakenForANoteOn;
    }
    if (events_.size() == events_.capacity()) compact();
    LR8_ASSERT(events_.size() < events_.capacity());  // reserved: no allocation here
    events_.push_back(event);
    return added;
}

bool PendingEvents::cutLatestNoteOn() {
    std::size_t latest = events_.size();
    for (std::size_t i = head_; i < events_.size(); ++i) {
        if (events_[i].type != SlotEventType::NoteOn) continue;
        if (latest == events_.size() || !(dueTime(events_[i]) < dueTime(events_[latest]))) latest = i;
    }
    if (latest == events_.size()) return false;
    events_.erase(events_.begin() + static_cast<std::ptrdiff_t>(latest));
    if (latest < sorted_) --sorted_;
    return true;
}

void PendingEvents::compact() {
    if (head_ == 0) return;
    std::copy(events_.begin() + static_cast<std::ptrdiff_t>(head_), events_.end(), events_.begin());
    events_.resize(events_.size() - head_);
    sorted_ -= head_;
    head_ = 0;
}

void PendingEvents::sort() {
    const std::size_t head = sorted_;
    const std::size_t total = events_.size();
    sorted_ = total;
    if (total == head) return;
    const std::size_t added = total - head;
    SlotEvent* fresh = scratch_.data();
    std::copy(events_.begin() + static_cast<std::ptrdiff_t>(head), events_.end(), fresh);
    const SlotEvent* inOrder = mergeSort(fresh, events_.data() + head, added);
    if (inOrder != fresh) std::copy(inOrder, inOrder + added, fresh);
    // From the back, so that what is written never overtakes what is still
    // to be read; on equal times an event already waiting stays first.
    std::size_t waiting = head;
    std::size_t come = added;
    for (std::size_t write = total; come > 0;) {
        if (waiting > head_ && dueTime(events_[waiting - 1]) > dueTime(fresh[come - 1])) {
            events_[--write] = events_[--waiting];
        } else {
            events_[--write] = fresh[--come];
        }
    }
}

void PendingEvents::removeFront(std::size_t count) {
    LR8_ASSERT(count <= size());
    head_ += count;
    if (head_ >= events_.size()) {
        clear();
        return;
    }
    sorted_ = std::max(sorted_, head_);
}

void PendingEvents::dropLaterThan(double now) {
    std::size_t kept = head_;
    std::size_t keptInOrder = head_;
    for (std::size_t i = head_; i < events_.size(); ++i) {
        if (events_[i].time > now) continue;
        if (i < sorted_) ++keptInOrder;
        events_[kept++] = events_[i];
    }
    events_.resize(kept);
    sorted_ = keptInOrder;
}

void PendingEvents::clear() {
    events_.clear();
    head_ = 0;
    sorted_ = 0;
}

}  // namespace lr8::synths
