#include "synths/slot/pending_events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace lr8::synths {
namespace {

using enum SlotEventType;

double dueOf(const SlotEvent& e) { return std::isnan(e.time) ? -std::numeric_limits<double>::infinity() : e.time; }

// What the list must hold: every event kept, stably sorted by due time.
std::vector<int> reference(std::vector<SlotEvent> events) {
    std::stable_sort(events.begin(), events.end(),
                     [](const SlotEvent& a, const SlotEvent& b) { return dueOf(a) < dueOf(b); });
    std::vector<int> keys;
    for (const SlotEvent& e : events) keys.push_back(e.key);
    return keys;
}

std::vector<int> keysOf(const PendingEvents& pending) {
    std::vector<int> keys;
    for (std::size_t i = 0; i < pending.size(); ++i) keys.push_back(pending[i].key);
    return keys;
}

// Rounds of new events (few or many, times on a coarse grid so that many are
// equal, now and then a NaN), each sorted in, some rounds then taking the
// due ones off the front or dropping the later ones: the list always equals
// a stable sort of everything it kept, with each event's own key.
TEST(PendingEvents, StaysInDueOrderWithEqualTimesInTheOrderTheyCame) {
    std::mt19937 random(7);
    struct Case {
        int rounds;
        int most;  // events a round, at most
    };
    for (const Case c : {Case{200, 5}, Case{20, 700}, Case{3, 3000}}) {
        PendingEvents pending;
        std::vector<SlotEvent> kept;
        int key = 0;
        double now = 0;
        for (int round = 0; round < c.rounds; ++round) {
            const int count = std::uniform_int_distribution<int>(0, c.most)(random);
            for (int i = 0; i < count; ++i) {
                const int slot = std::uniform_int_distribution<int>(0, 40)(random);
                const double time = slot == 0 ? std::nan("") : now + slot * 0.01;
                const SlotEvent event{NoteOn, key++, 1.0, time};
                ASSERT_EQ(pending.add(event), PendingEvents::Added::Taken);
                kept.push_back(event);
            }
            pending.sort();
            ASSERT_EQ(keysOf(pending), reference(kept)) << "round " << round;
            now += 0.05;
            switch (round % 3) {
                case 0: {  // the quantum takes what came due
                    std::size_t due = 0;
                    while (due < pending.size() && dueOf(pending[due]) < now) ++due;
                    pending.removeFront(due);
                    kept = {};
                    for (std::size_t i = 0; i < pending.size(); ++i) kept.push_back(pending[i]);
                    break;
                }
                case 1:  // a drop of what is not yet due
                    pending.dropLaterThan(now + 0.1);
                    std::erase_if(kept, [&](const SlotEvent& e) { return e.time > now + 0.1; });
                    break;
                default: break;
            }
        }
    }
}

// A drop among events added but not yet sorted keeps the order of both
// parts; the next sort puts the rest in place.
TEST(PendingEvents, DropsLaterEventsBeforeAndAfterTheyAreSorted) {
    PendingEvents pending;
    for (const double t : {0.3, 0.1, 0.5}) pending.add({NoteOn, static_cast<int>(t * 10), 1.0, t});
    pending.sort();
    for (const double t : {0.4, 0.2, 0.0}) pending.add({NoteOn, static_cast<int>(t * 10), 1.0, t});
    pending.dropLaterThan(0.35);
    pending.sort();
    EXPECT_EQ(keysOf(pending), (std::vector<int>{0, 1, 2, 3}));
    pending.clear();
    EXPECT_EQ(pending.size(), 0u);
}

TEST(PendingEvents, TakesNoEventPastItsCapacity) {
    using enum PendingEvents::Added;
    PendingEvents pending;
    for (std::size_t i = 0; i < PendingEvents::kCapacity; ++i) ASSERT_EQ(pending.add({NoteOff, 1, 0.0, 1.0}), Taken);
    EXPECT_EQ(pending.add({NoteOff, 1, 0.0, 1.0}), Refused) << "no note on waits to give way";
    EXPECT_EQ(pending.add({NoteOn, 1, 1.0, 0.2}), Refused);
    pending.sort();
    pending.removeFront(1);
    EXPECT_EQ(pending.add({NoteOff, 1, 0.0, 0.5}), Taken);
    pending.sort();
    EXPECT_EQ(pending[0].time, 0.5);
}

}  // namespace
}  // namespace lr8::synths
