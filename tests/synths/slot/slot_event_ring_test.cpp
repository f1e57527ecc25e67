#include "synths/slot/slot_event_ring.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

namespace lr8::synths {
namespace {

using enum SlotEventType;

// Note ons stop short of the room kept for releases; releases fill it.
TEST(SlotEventRingTest, KeepsOrderAndRefusesTheEventThatWouldFillIt) {
    SlotEventRing ring;
    constexpr int kNoteOnRoom = SlotEventRing::kCapacity - 1 - SlotEventRing::kReleaseRoom;
    for (int i = 0; i < kNoteOnRoom; ++i) ASSERT_TRUE(ring.push({NoteOn, i, 0.5, i * 1.0}));
    EXPECT_FALSE(ring.push({NoteOn, -1, 0.5, 0.0})) << "a note on past its room";
    for (int i = kNoteOnRoom; i < SlotEventRing::kCapacity - 1; ++i) ASSERT_TRUE(ring.push({NoteOff, i, 0.0, i * 1.0}));
    EXPECT_FALSE(ring.push({NoteOff, -1, 0.0, 0.0}));
    SlotEvent event;
    ASSERT_TRUE(ring.pop(event));
    EXPECT_EQ(event.key, 0);
    EXPECT_TRUE(ring.push({NoteOff, 9999, 0.0, 1.0})) << "one slot free again";
    int expected = 1;
    while (ring.pop(event) && event.key != 9999) EXPECT_EQ(event.key, expected++);
    EXPECT_EQ(expected, SlotEventRing::kCapacity - 1);
    EXPECT_EQ(event.type, NoteOff);
    EXPECT_FALSE(ring.pop(event));
}

SlotEventRing& filled(SlotEventRing& ring) {
    constexpr int kNoteOnRoom = SlotEventRing::kCapacity - 1 - SlotEventRing::kReleaseRoom;
    for (int i = 0; i < kNoteOnRoom; ++i) EXPECT_TRUE(ring.push({NoteOn, i % 128, 0.5, 1.0}));
    for (int i = kNoteOnRoom; i < SlotEventRing::kCapacity - 1; ++i)
        EXPECT_TRUE(ring.push({NoteOff, i % 128, 0.0, 1.0}));
    return ring;
}

// Everything after what the ring held, as `count` events.
std::vector<SlotEvent> afterTheRing(SlotEventRing& ring, int count) {
    std::vector<SlotEvent> all;
    SlotEvent event;
    while (ring.pop(event)) all.push_back(event);
    EXPECT_GE(static_cast<int>(all.size()), count);
    return {all.end() - std::min<std::ptrdiff_t>(count, static_cast<std::ptrdiff_t>(all.size())), all.end()};
}

// A full ring owes every event but a note on: a key's releases at once and
// its latest booked one, the wheels and the pedal at their latest, handed over
// after what the ring held; note ons are refused until they are.
TEST(SlotEventRingTest, OwesWhatFindsNoRoomAndHandsItOverAfterWhatItHeld) {
    SlotEventRing ring;
    filled(ring);
    EXPECT_TRUE(ring.push({NoteOff, 5, 0.0, 0.0}));
    EXPECT_TRUE(ring.push({NoteOff, 6, 0.0, 2.0}));
    EXPECT_TRUE(ring.push({NoteOff, 6, 0.0, 1.5}));
    EXPECT_TRUE(ring.push({Sustain, 0, 1.0, 0.0}));
    EXPECT_TRUE(ring.push({Sustain, 0, 0.0, 0.0}));
    EXPECT_TRUE(ring.push({AllNotesOff, 0, 0.0, 0.0}));
    EXPECT_TRUE(ring.push({PitchBend, 0, 0.5, 0.0}));
    EXPECT_FALSE(ring.push({NoteOff, 300, 0.0, 0.0})) << "no key: nothing to end";
    SlotEvent event;
    ASSERT_TRUE(ring.pop(event));
    EXPECT_FALSE(ring.push({NoteOn, 5, 0.5, 0.0})) << "a note on waits for what is owed, room or not";
    EXPECT_TRUE(ring.push({PitchBend, 0, 0.25, 0.0})) << "after the bend owed, not before it";
    EXPECT_TRUE(ring.push({NoteOff, 7, 0.0, 0.0}));

    const std::vector<SlotEvent> tail = afterTheRing(ring, 6);
    ASSERT_EQ(tail.size(), 6u);
    const std::array<SlotEventType, 6> types{NoteOff, NoteOff, NoteOff, AllNotesOff, Sustain, PitchBend};
    const std::array<int, 6> keys{7, 5, 6, 0, 0, 0};
    const std::array<double, 6> values{0.0, 0.0, 0.0, 0.0, 0.0, 0.25};
    const std::array<double, 6> times{0.0, 0.0, 2.0, 0.0, 0.0, 0.0};
    for (std::size_t i = 0; i < tail.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tail[i].type, types[i]);
        EXPECT_EQ(tail[i].key, keys[i]);
        EXPECT_EQ(tail[i].value, values[i]);
        EXPECT_EQ(tail[i].time, times[i]);
    }
    EXPECT_TRUE(ring.push({NoteOn, 5, 0.5, 0.0})) << "nothing owed any more";
}

// DropPending and AllNotesOffNow act on what was sent before them, so an
// owed one is handed over where it was sent, before what came after it.
TEST(SlotEventRingTest, OwedDropsKeepTheirPlace) {
    SlotEventRing ring;
    filled(ring);
    EXPECT_TRUE(ring.push({DropPending, 0, 0.0, 0.0}));
    EXPECT_TRUE(ring.push({AllNotesOffNow, 0, 0.0, 0.0}));
    SlotEvent event;
    ASSERT_TRUE(ring.pop(event));
    EXPECT_TRUE(ring.push({NoteOff, 9, 0.0, 3.0}));
    const std::vector<SlotEvent> tail = afterTheRing(ring, 4);
    ASSERT_EQ(tail.size(), 4u);
    EXPECT_EQ(tail[0].type, NoteOff) << "the last the ring held";
    EXPECT_EQ(tail[1].type, DropPending);
    EXPECT_EQ(tail[2].type, AllNotesOffNow);
    EXPECT_EQ(tail[3].type, NoteOff);
    EXPECT_EQ(tail[3].key, 9);
}

// (Note ons, the one kind the ring refuses when it has no room.)
TEST(SlotEventRingTest, ConcurrentWritersLoseNothingTheReaderHasRoomFor) {
    constexpr int kWriters = 4;
    constexpr int kEach = 20000;
    SlotEventRing ring;
    std::atomic<bool> go{false};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            while (!go.load()) {
            }
            for (int i = 0; i < kEach; ++i) {
                while (!ring.push({NoteOn, w, static_cast<double>(i), 0.0})) std::this_thread::yield();
            }
        });
    }
    go.store(true);
    std::vector<int> next(kWriters, 0);
    int received = 0;
    SlotEvent event;
    while (received < kWriters * kEach) {
        if (!ring.pop(event)) continue;
        const int writer = event.key;
        ASSERT_EQ(event.value, static_cast<double>(next[writer])) << "writer " << writer;
        ++next[writer];
        ++received;
    }
    for (std::thread& writer : writers) writer.join();
    EXPECT_FALSE(ring.pop(event));
}

// Writers press and let go of their own keys, one also the pedal, while the
// reader stalls until the ring refuses note ons, then empties it, again and
// again: whatever was refused, no key is left sounding and the pedal is up.
TEST(SlotEventRingTest, NoReleaseIsLostWhileTheReaderStalls) {
    constexpr int kWriters = 3;
    constexpr int kKeysEach = 40;
    constexpr int kEach = 60000;
    SlotEventRing ring;
    std::atomic<int> writing{kWriters};
    std::atomic<int> refusedNoteOns{0};
    std::atomic<int> refusedReleases{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            for (int i = 0; i < kEach; ++i) {
                const int key = w * kKeysEach + i % kKeysEach;
                if (!ring.push({NoteOn, key, 0.5, 0.0})) refusedNoteOns.fetch_add(1);
                const double time = i % 2 == 0 ? 0.0 : 1.0 + i;
                if (!ring.push({NoteOff, key, 0.0, time})) refusedReleases.fetch_add(1);
                if (w == 0 && !ring.push({Sustain, 0, i % 2 == 0 ? 1.0 : 0.0, 0.0})) refusedReleases.fetch_add(1);
            }
            if (w == 0 && !ring.push({Sustain, 0, 0.0, 0.0})) refusedReleases.fetch_add(1);
            writing.fetch_sub(1);
        });
    }
    std::array<bool, 128> sounding{};
    double pedal = 0.0;
    int stalls = 0;
    SlotEvent event;
    for (;;) {
        // A stall lasts until the ring refuses a note on, or the writers end.
        const int refusedBefore = refusedNoteOns.load();
        while (refusedNoteOns.load() == refusedBefore && writing.load() > 0) std::this_thread::yield();
        ++stalls;
        const bool last = writing.load() == 0;
        while (ring.pop(event)) {
            if (event.type == NoteOn) sounding[static_cast<std::size_t>(event.key)] = true;
            if (event.type == NoteOff) sounding[static_cast<std::size_t>(event.key)] = false;
            if (event.type == Sustain) pedal = event.value;
        }
        if (last) break;
    }
    for (std::thread& writer : writers) writer.join();
    EXPECT_EQ(refusedReleases.load(), 0);
    EXPECT_GT(refusedNoteOns.load(), 0) << "the reader never stalled long enough to fill the ring";
    for (std::size_t key = 0; key < sounding.size(); ++key) EXPECT_FALSE(sounding[key]) << "key " << key;
    EXPECT_EQ(pedal, 0.0);
    EXPECT_GT(stalls, 1);
}

}  // namespace
}  // namespace lr8::synths
